#include "console/input_file.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "console/file_name.h"
#include "console/number_item.h"
#include "console/run_time_error.h"
#include "platform/files.h"

namespace console {
namespace {

constexpr std::size_t kLongestLine = 32766;
constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEndOfText = 0x1A;  // Ctrl-Z
constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kComma = ',';

struct Channel {
  bool open = false;
  int handle = -1;
  bool more_data = false;  // cleared for good at the file's end or its Ctrl-Z
  // block[index, count) is unread; the data ends at block[count] when
  // ends_at_count (the file's end, or a Ctrl-Z that stays unread there).
  std::size_t index = 0;
  std::size_t count = 0;
  bool ends_at_count = false;
  bool block_has_nul = false;
  std::uint64_t block_offset = 0;  // where block[0] is in the file
  FileIdentity file;
  std::array<std::uint8_t, kInputBlockBytes> block{};
};

Channel channel;

// A byte of the file; empty at the end of the data.
using Byte = std::optional<std::uint8_t>;

void fill_block(std::source_location where) {
  channel.block_offset += channel.count;
  platform::FileError failure = platform::FileError::kNone;
  const long got =
      platform::read_file(channel.handle, channel.block.data(), kInputBlockBytes, &failure);
  if (got < 0) {
    raise_error(failure == platform::FileError::kLocked ? error::kPermissionDenied
                                                        : error::kPathFileAccessError,
                where);
  }
  const std::uint8_t* data = channel.block.data();
  const auto* stop = static_cast<const std::uint8_t*>(
      std::memchr(data, kEndOfText, static_cast<std::size_t>(got)));
  channel.index = 0;
  channel.count =
      stop != nullptr ? static_cast<std::size_t>(stop - data) : static_cast<std::size_t>(got);
  channel.ends_at_count = stop != nullptr || got == 0;
  channel.block_has_nul = std::memchr(data, kNul, channel.count) != nullptr;
}

Byte next_char(std::source_location where) {
  if (!channel.more_data) return std::nullopt;
  if (channel.index == channel.count) {
    if (!channel.ends_at_count) fill_block(where);
    if (channel.index == channel.count) {
      channel.more_data = false;
      return std::nullopt;
    }
  }
  return channel.block[channel.index++];
}

// Only right after a next_char that gave a byte.
void unread_char() {
  --channel.index;
}

void require_open(std::source_location where) {
  if (!channel.open) raise_error(error::kBadFileNameOrNumber, where);
}

// After a CR that ends a line or an item: an LF goes with it.
void finish_carriage_return(std::source_location where) {
  const Byte next = next_char(where);
  if (next && *next != kLineFeed) unread_char();
}

// A line that ends inside the block, in a block without NULs: its text
// is the bytes from index up to its CR.
struct LineInBlock {
  std::size_t length;
  std::size_t carriage_return;
};

std::optional<LineInBlock> line_in_block() {
  if (!channel.more_data || channel.block_has_nul) return std::nullopt;
  const std::uint8_t* data = channel.block.data();
  for (std::size_t from = channel.index;;) {
    const auto* found = static_cast<const std::uint8_t*>(
        std::memchr(data + from, kCarriageReturn, channel.count - from));
    if (found == nullptr) return std::nullopt;
    const auto at = static_cast<std::size_t>(found - data);
    if (at > channel.index && data[at - 1] == kLineFeed) {
      from = at + 1;  // a CR right after the line's LF belongs to the line
      continue;
    }
    return LineInBlock{at - channel.index, at};
  }
}

std::string_view text_of(const LineInBlock& line, std::source_location where) {
  if (line.length > kLongestLine) raise_error(error::kIllegalFunctionCall, where);
  return {reinterpret_cast<const char*>(channel.block.data() + channel.index), line.length};
}

void finish_line_in_block(const LineInBlock& line, std::source_location where) {
  channel.index = line.carriage_return + 1;
  if (channel.index == channel.count) {
    finish_carriage_return(where);
  } else if (channel.block[channel.index] == kLineFeed) {
    ++channel.index;
  }
}

inline bool equals_any(std::string_view line, std::span<const std::string_view> any_of) {
  for (std::string_view text : any_of) {
    if (line == text) return true;
  }
  return false;
}

std::string take_line(Byte c, std::source_location where) {
  std::string line;
  bool after_line_feed = false;
  for (; c; c = next_char(where)) {
    const std::uint8_t byte = *c;
    if (byte == kCarriageReturn && !after_line_feed) {
      finish_carriage_return(where);
      break;
    }
    if (byte != kNul) {
      if (line.size() == kLongestLine) raise_error(error::kIllegalFunctionCall, where);
      line += static_cast<char>(byte);
    }
    after_line_feed = byte == kLineFeed;
  }
  return line;
}

// The item's text; *stop is the byte that ended it, empty at the end of the data.
std::string take_item(Byte c, Byte* stop, std::source_location where) {
  std::string item;
  bool after_line_feed = false;
  for (; c; c = next_char(where)) {
    const std::uint8_t byte = *c;
    if (byte == kComma || byte == kSpace) break;
    if (byte == kCarriageReturn) {
      if (!after_line_feed) break;
      after_line_feed = false;
      continue;
    }
    if (byte != kNul) item += static_cast<char>(byte);
    after_line_feed = byte == kLineFeed;
  }
  *stop = c;
  return item;
}

// Passes over what separates the item from the next one.
void finish_item(Byte stop, std::source_location where) {
  if (stop == kComma) return;
  if (stop == kCarriageReturn) {
    finish_carriage_return(where);
    return;
  }
  Byte c = next_char(where);
  while (c == kSpace) c = next_char(where);
  if (!c || *c == kComma) return;
  if (*c == kCarriageReturn) {
    finish_carriage_return(where);
    return;
  }
  unread_char();
}

// The lines that end inside the block, taken as line_in_block and
// finish_line_in_block take them, in one loop that keeps its place in a
// register: all lines of a block but the one that runs past its end.
void pass_lines_in_block(std::uint64_t most, std::span<const std::string_view> stop_at,
                         SkippedLines& skipped, std::source_location where) {
  if (!channel.more_data || channel.block_has_nul) return;
  const std::uint8_t* const data = channel.block.data();
  const std::size_t count = channel.count;
  std::size_t index = channel.index;
  while (skipped.count < most && !skipped.stopped) {
    // The CR that ends the line: not one right after an LF of the line.
    const std::uint8_t* found = data + index;
    for (;;) {
      found = static_cast<const std::uint8_t*>(
          std::memchr(found, kCarriageReturn, count - static_cast<std::size_t>(found - data)));
      if (found == nullptr || found == data + index || found[-1] != kLineFeed) break;
      ++found;
    }
    if (found == nullptr) break;
    const auto end = static_cast<std::size_t>(found - data);
    const std::string_view text(reinterpret_cast<const char*>(data + index), end - index);
    if (text.size() > kLongestLine) raise_error(error::kIllegalFunctionCall, where);
    skipped.stopped = equals_any(text, stop_at);
    ++skipped.count;
    index = end + 1;
    if (index == count) {
      channel.index = index;
      finish_carriage_return(where);
      return;
    }
    if (data[index] == kLineFeed) ++index;
  }
  channel.index = index;
}

}  // namespace

void open_input(std::string_view name, std::source_location where) {
  shape_file_name(name, where);  // a bad name is reported before an open channel
  if (channel.open) raise_error(error::kFileAlreadyOpen, where);
  const int handle = open_for_input(name, where);
  channel.open = true;
  channel.handle = handle;
  channel.more_data = true;
  channel.index = 0;
  channel.count = 0;
  channel.ends_at_count = false;
  channel.block_has_nul = false;
  channel.block_offset = 0;
  channel.file = platform::file_identity(handle);
}

std::string read_line(std::source_location where) {
  require_open(where);
  if (const std::optional<LineInBlock> line = line_in_block()) {
    std::string text;
    try {
      text = text_of(*line, where);
    } catch (const std::bad_alloc&) {
      raise_error(error::kOutOfStringSpace, where);
    }
    finish_line_in_block(*line, where);
    return text;
  }
  const Byte first = next_char(where);
  if (!first) raise_error(error::kInputPastEndOfFile, where);
  try {
    return take_line(first, where);
  } catch (const std::bad_alloc&) {
    raise_error(error::kOutOfStringSpace, where);
  }
}

SkippedLines skip_lines(std::uint64_t most, std::span<const std::string_view> stop_at,
                        std::source_location where) {
  require_open(where);
  SkippedLines skipped;
  for (;;) {
    pass_lines_in_block(most, stop_at, skipped, where);
    if (skipped.count == most || skipped.stopped) return skipped;
    skipped.stopped = equals_any(read_line(where), stop_at);
    ++skipped.count;
  }
}

float read_number(std::source_location where) {
  require_open(where);
  Byte c = next_char(where);
  while (c == kSpace) c = next_char(where);
  if (!c) raise_error(error::kInputPastEndOfFile, where);
  std::string item;
  try {
    Byte stop;
    item = take_item(c, &stop, where);
    finish_item(stop, where);
  } catch (const std::bad_alloc&) {
    raise_error(error::kOutOfStringSpace, where);
  }
  return convert_number_item(item, where);
}

bool at_end(std::source_location where) {
  require_open(where);
  if (!channel.more_data) return true;
  if (!next_char(where)) return true;
  unread_char();
  return false;
}

InputMark mark_input() {
  return {channel.file, channel.block_offset + channel.index};
}

bool resume_input(const InputMark& mark) {
  if (!channel.open || !channel.file.known || mark.file != channel.file) return false;
  if (mark.offset > channel.file.size) return false;
  if (!platform::seek_file(channel.handle, mark.offset)) return false;
  channel.more_data = true;
  channel.index = 0;
  channel.count = 0;
  channel.ends_at_count = false;
  channel.block_has_nul = false;
  channel.block_offset = mark.offset;
  return true;
}

void close_input() {
  if (!channel.open) return;
  platform::close_file(channel.handle);
  channel.open = false;
  channel.handle = -1;
  channel.more_data = false;
  channel.index = 0;
  channel.count = 0;
  channel.file = {};
}

bool input_is_open() {
  return channel.open;
}

void close_all_files() {
  close_input();
}

}  // namespace console
