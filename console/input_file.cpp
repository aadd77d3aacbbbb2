#include "console/input_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "console/console_state.h"
#include "console/file_name.h"
#include "console/input_rules.h"
#include "console/line_places.h"
#include "console/run_time_error.h"
#include "platform/control_characters.h"
#include "platform/files.h"

namespace console {
namespace {

using input_rules::Byte;
using input_rules::kCarriageReturn;
using input_rules::kEndOfText;
using input_rules::kLineFeed;
using input_rules::kLongestText;
using input_rules::kNul;

InputChannel& channel() {
  return console_state().channel;
}

// Reading starts again at an offset of the open file, with nothing read yet
// and no line numbered.
void restart_at(std::uint64_t offset) {
  InputChannel& ch = channel();
  ch.places.at_line.reset();
  ch.more_data = true;
  ch.index = 0;
  ch.count = 0;
  ch.ends_at_count = false;
  ch.block_has_nul = false;
  ch.block_offset = offset;
  ch.carried_count = 0;
}

// Keeps in `kept` the last kMarkedBytes of what it held (`count` bytes)
// followed by the `size` bytes of data.
void keep_last(std::array<std::uint8_t, kMarkedBytes>& kept, std::size_t& count,
               const std::uint8_t* data, std::size_t size) {
  if (size >= kMarkedBytes) {
    std::memcpy(kept.data(), data + size - kMarkedBytes, kMarkedBytes);
    count = kMarkedBytes;
    return;
  }
  const std::size_t old = std::min(count, kMarkedBytes - size);
  std::memmove(kept.data(), kept.data() + count - old, old);
  std::memcpy(kept.data() + old, data, size);
  count = old + size;
}

void fill_block(std::source_location where) {
  InputChannel& ch = channel();
  keep_last(ch.carried, ch.carried_count, ch.block.data(), ch.count);
  ch.block_offset += ch.count;
  platform::FileError failure = platform::FileError::kNone;
  const long got = platform::read_file(ch.file, ch.block.data(), kInputBlockBytes, &failure);
  if (got < 0) {
    raise_error(failure == platform::FileError::kLocked ? error::kPermissionDenied
                                                        : error::kPathFileAccessError,
                where);
  }
  const std::uint8_t* data = ch.block.data();
  const auto* stop = static_cast<const std::uint8_t*>(
      std::memchr(data, kEndOfText, static_cast<std::size_t>(got)));
  ch.index = 0;
  ch.count =
      stop != nullptr ? static_cast<std::size_t>(stop - data) : static_cast<std::size_t>(got);
  ch.ends_at_count = stop != nullptr || got == 0;
  ch.block_has_nul = std::memchr(data, kNul, ch.count) != nullptr;
}

Byte next_char(std::source_location where) {
  InputChannel& ch = channel();
  if (!ch.more_data) return std::nullopt;
  if (ch.index == ch.count) {
    if (!ch.ends_at_count) fill_block(where);
    if (ch.index == ch.count) {
      ch.more_data = false;
      return std::nullopt;
    }
  }
  return ch.block[ch.index++];
}

// Call only right after a next_char that gave a byte.
void unread_char() {
  --channel().index;
}

// The channel as the source of the reading rules.
struct ChannelBytes {
  std::source_location where;
  Byte next() { return next_char(where); }
  void unread() { unread_char(); }
};

void require_open(std::source_location where) {
  if (!channel().file.is_open()) raise_error(error::kBadFileNameOrNumber, where);
}

// Whether lines can be found in the block by their CRs alone: data is left
// and the block holds no NUL, so a line's text is its bytes as they are.
bool lines_show_in_block() {
  const InputChannel& ch = channel();
  return ch.more_data && !ch.block_has_nul;
}

// The CR in the block that ends the line starting at `from`: the first one
// that does not come right after an LF of the line. None when the line runs
// past the block.
std::optional<std::size_t> line_end_in_block(std::size_t from) {
  const InputChannel& ch = channel();
  const std::uint8_t* data = ch.block.data();
  for (std::size_t at = from;;) {
    const auto* found =
        static_cast<const std::uint8_t*>(std::memchr(data + at, kCarriageReturn, ch.count - at));
    if (found == nullptr) return std::nullopt;
    const auto end = static_cast<std::size_t>(found - data);
    if (end == from || data[end - 1] != kLineFeed) return end;
    at = end + 1;
  }
}

// The text of the line from index up to its CR at `end`.
std::string_view line_text(std::size_t end, std::source_location where) {
  const InputChannel& ch = channel();
  const std::size_t length = end - ch.index;
  if (length > kLongestText) raise_error(error::kIllegalFunctionCall, where);
  return {reinterpret_cast<const char*>(ch.block.data() + ch.index), length};
}

// Moves past the line's CR at end and an LF after it.
void pass_line_end(std::size_t end, std::source_location where) {
  InputChannel& ch = channel();
  ch.index = end + 1;
  if (ch.index == ch.count) {
    ChannelBytes source{where};
    input_rules::finish_carriage_return(source);
  } else if (ch.block[ch.index] == kLineFeed) {
    ++ch.index;
  }
}

inline bool equals_any(std::string_view line, std::span<const std::string_view> any_of) {
  for (std::string_view text : any_of) {
    if (line == text) return true;
  }
  return false;
}

// The next line, as read_line reads it; inline, since every line is read here.
inline std::string next_line(std::source_location where) {
  if (lines_show_in_block()) {
    if (const std::optional<std::size_t> end = line_end_in_block(channel().index)) {
      std::string text;
      try {
        text = line_text(*end, where);
      } catch (const std::bad_alloc&) {
        raise_error(error::kOutOfStringSpace, where);
      }
      pass_line_end(*end, where);
      return text;
    }
  }
  ChannelBytes source{where};
  return input_rules::read_line(source, where);
}

// Passes the lines that end inside the block, as read_line would take them
// there, without building their text.
void pass_lines_in_block(std::uint64_t most, std::span<const std::string_view> stop_at,
                         SkippedLines& skipped, std::source_location where) {
  while (skipped.count < most && !skipped.stopped && lines_show_in_block()) {
    const std::optional<std::size_t> end = line_end_in_block(channel().index);
    if (!end) return;
    skipped.stopped = equals_any(line_text(*end, where), stop_at);
    ++skipped.count;
    pass_line_end(*end, where);
  }
}

// Passes lines as read_line reads them until `most` lines are passed or the
// last one equals one of stop_at.
void pass_lines(std::uint64_t most, std::span<const std::string_view> stop_at,
                SkippedLines& skipped, std::source_location where) {
  for (;;) {
    pass_lines_in_block(most, stop_at, skipped, where);
    if (skipped.count == most || skipped.stopped) return;
    skipped.stopped = equals_any(next_line(where), stop_at);
    ++skipped.count;
  }
}

// Whether the file still holds the mark's bytes just before its offset; it
// is then positioned at the offset.
bool holds_marked_bytes(const InputMark& mark) {
  const InputChannel& ch = channel();
  std::array<std::uint8_t, kMarkedBytes> found{};
  const std::size_t count = mark.before_count;
  return platform::seek_file(ch.file, mark.offset - count) &&
         platform::read_fully(ch.file, found.data(), count) == count &&
         std::equal(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count),
                    mark.before.begin());
}

}  // namespace

void open_input(std::string_view name, std::source_location where) {
  shape_file_name(name, where);  // a bad name is reported before an open channel
  InputChannel& ch = channel();
  if (ch.file.is_open()) raise_error(error::kFileAlreadyOpen, where);
  ch.file = open_for_input(name, where);
  ch.identity = platform::file_identity(ch.file);
  restart_at(0);
}

std::string read_line(std::source_location where) {
  require_open(where);
  LinePlaces& places = channel().places;
  if (!places.at_line) return next_line(where);
  if (place_wanted(places)) keep_place(places, mark_input());
  std::string line = next_line(where);
  ++*places.at_line;
  return line;
}

SkippedLines skip_lines(std::uint64_t most, std::span<const std::string_view> stop_at,
                        std::source_location where) {
  require_open(where);
  LinePlaces& places = channel().places;
  SkippedLines skipped;
  // In runs that each end where a place is wanted, so that it is kept there.
  while (skipped.count < most && !skipped.stopped) {
    if (place_wanted(places)) keep_place(places, mark_input());
    const std::uint64_t before = skipped.count;
    pass_lines(before + lines_before_wanted_place(places, most - before), stop_at, skipped, where);
    if (places.at_line) *places.at_line += static_cast<double>(skipped.count - before);
  }
  return skipped;
}

float read_number(std::source_location where) {
  require_open(where);
  channel().places.at_line.reset();  // items are not lines
  ChannelBytes source{where};
  return input_rules::read_number(source, where);
}

bool at_end(std::source_location where) {
  require_open(where);
  if (!channel().more_data) return true;
  ChannelBytes source{where};
  return input_rules::at_end(source);
}

InputMark mark_input() {
  const InputChannel& ch = channel();
  InputMark mark{ch.identity, ch.block_offset + ch.index};
  mark.before = ch.carried;
  mark.before_count = ch.carried_count;
  keep_last(mark.before, mark.before_count, ch.block.data(), ch.index);
  return mark;
}

bool resume_input(const InputMark& mark) {
  InputChannel& ch = channel();
  if (!ch.file.is_open() || !ch.identity.known || mark.file != ch.identity) return false;
  if (mark.offset > ch.identity.size || mark.before_count > mark.offset) return false;
  if (!holds_marked_bytes(mark)) {
    // Back to where the next block read starts; a regular file takes any
    // offset within it.
    platform::seek_file(ch.file, ch.block_offset + ch.count);
    return false;
  }
  restart_at(mark.offset);
  ch.carried = mark.before;
  ch.carried_count = mark.before_count;
  return true;
}

void close_input() {
  InputChannel& ch = channel();
  ch.file.close();
  ch.identity = {};
  ch.more_data = false;
  ch.places.at_line.reset();
}

bool input_is_open() {
  return channel().file.is_open();
}

void close_all_files() {
  close_input();
}

}  // namespace console
