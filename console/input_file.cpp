#include "console/input_file.h"

#include <array>
#include <cstdint>
#include <new>
#include <optional>

#include "console/file_name.h"
#include "console/number_item.h"
#include "console/run_time_error.h"
#include "platform/files.h"

namespace console {
namespace {

constexpr std::size_t kBlockBytes = 512;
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
  std::size_t index = 0;
  std::size_t count = 0;
  std::array<std::uint8_t, kBlockBytes> block{};
};

Channel channel;

// A byte of the file; empty at the end of the data.
using Byte = std::optional<std::uint8_t>;

Byte next_char(std::source_location where) {
  if (!channel.more_data) return std::nullopt;
  if (channel.index == channel.count) {
    platform::FileError failure = platform::FileError::kNone;
    const long got =
        platform::read_file(channel.handle, channel.block.data(), kBlockBytes, &failure);
    if (got < 0) {
      raise_error(failure == platform::FileError::kLocked ? error::kPermissionDenied
                                                          : error::kPathFileAccessError,
                  where);
    }
    channel.index = 0;
    channel.count = static_cast<std::size_t>(got);
    if (got == 0) {
      channel.more_data = false;
      return std::nullopt;
    }
  }
  const std::uint8_t byte = channel.block[channel.index++];
  if (byte == kEndOfText) {
    --channel.index;  // it stays unread
    channel.more_data = false;
    return std::nullopt;
  }
  return byte;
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
}

std::string read_line(std::source_location where) {
  require_open(where);
  const Byte first = next_char(where);
  if (!first) raise_error(error::kInputPastEndOfFile, where);
  try {
    return take_line(first, where);
  } catch (const std::bad_alloc&) {
    raise_error(error::kOutOfStringSpace, where);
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

void close_input() {
  if (!channel.open) return;
  platform::close_file(channel.handle);
  channel.open = false;
  channel.handle = -1;
  channel.more_data = false;
  channel.index = 0;
  channel.count = 0;
}

bool input_is_open() {
  return channel.open;
}

void close_all_files() {
  close_input();
}

}  // namespace console
