// What the sequential input takes from a text file's bytes: where a line
// ends, what a number item is and what separates it from the next. Written
// over any source of bytes, so that the channel that reads a file and the
// reader of bytes in memory keep one set of rules.
//
// A source has `Byte next()`, the next byte of the data or none at its end,
// which is the file's end or its first Ctrl-Z, and `void unread()`, which
// gives back the byte the last next() gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <source_location>
#include <string>

#include "console/number_item.h"
#include "console/run_time_error.h"
#include "platform/control_characters.h"

namespace console::input_rules {

using Byte = std::optional<std::uint8_t>;

// The most bytes of the file a line or a number item may take, its end
// excepted; the NULs it drops count too.
inline constexpr std::size_t kLongestText = 32766;
inline constexpr std::uint8_t kNul = 0x00;
inline constexpr auto kLineFeed = static_cast<std::uint8_t>(platform::control::kLineFeed);
inline constexpr auto kCarriageReturn =
    static_cast<std::uint8_t>(platform::control::kCarriageReturn);
inline constexpr auto kEndOfText = static_cast<std::uint8_t>(platform::control::kEndOfFile);
inline constexpr std::uint8_t kSpace = ' ';
inline constexpr std::uint8_t kComma = ',';

// After a CR that ends a line or an item: an LF goes with it.
template <typename Source>
void finish_carriage_return(Source& in) {
  const Byte next = in.next();
  if (next && *next != kLineFeed) in.unread();
}

// Counts the bytes a line or an item takes from the file, kept or dropped.
inline void count_taken_byte(std::size_t* taken, std::source_location where) {
  if (++*taken > kLongestText) raise_error(error::kIllegalFunctionCall, where);
}

// The line that starts with c: up to a CR that does not come right after an
// LF, or the end of the data. NULs are dropped.
template <typename Source>
std::string take_line(Source& in, Byte c, std::source_location where) {
  std::string line;
  std::size_t taken = 0;
  bool after_line_feed = false;
  for (; c; c = in.next()) {
    const std::uint8_t byte = *c;
    if (byte == kCarriageReturn && !after_line_feed) {
      finish_carriage_return(in);
      break;
    }
    count_taken_byte(&taken, where);
    if (byte != kNul) line += static_cast<char>(byte);
    after_line_feed = byte == kLineFeed;
  }
  return line;
}

// The item's text; *stop is the byte that ended it, empty at the end of the data.
template <typename Source>
std::string take_item(Source& in, Byte c, Byte* stop, std::source_location where) {
  std::string item;
  std::size_t taken = 0;
  bool after_line_feed = false;
  for (; c; c = in.next()) {
    const std::uint8_t byte = *c;
    if (byte == kComma || byte == kSpace) break;
    if (byte == kCarriageReturn && !after_line_feed) break;
    count_taken_byte(&taken, where);
    if (byte == kCarriageReturn) {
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
template <typename Source>
void finish_item(Source& in, Byte stop) {
  if (stop == kComma) return;
  if (stop == kCarriageReturn) {
    finish_carriage_return(in);
    return;
  }
  Byte c = in.next();
  while (c == kSpace) c = in.next();
  if (!c || *c == kComma) return;
  if (*c == kCarriageReturn) {
    finish_carriage_return(in);
    return;
  }
  in.unread();
}

// The next line. Raises 62 at the end of the data, 5 for a line too long
// and 14 when there is no room for its text.
template <typename Source>
std::string read_line(Source& in, std::source_location where) {
  const Byte first = in.next();
  if (!first) raise_error(error::kInputPastEndOfFile, where);
  try {
    return take_line(in, first, where);
  } catch (const std::bad_alloc&) {
    raise_error(error::kOutOfStringSpace, where);
  }
}

// The next item as a number. Raises 62 when only spaces are left, 5 for an
// item too long, 14 when there is no room for it, and the conversion's errors.
template <typename Source>
float read_number(Source& in, std::source_location where) {
  Byte c = in.next();
  while (c == kSpace) c = in.next();
  if (!c) raise_error(error::kInputPastEndOfFile, where);
  std::string item;
  try {
    Byte stop;
    item = take_item(in, c, &stop, where);
    finish_item(in, stop);
  } catch (const std::bad_alloc&) {
    raise_error(error::kOutOfStringSpace, where);
  }
  return convert_number_item(item, where);
}

// True when no data is left; the position does not move.
template <typename Source>
bool at_end(Source& in) {
  if (!in.next()) return true;
  in.unread();
  return false;
}

}  // namespace console::input_rules
