// The one sequential input channel (channel 1): a text file read line by
// line or item by item, with the end of the data at the file's end or at
// its first Ctrl-Z. A reader that reads the file again and again can resume
// near a line it numbered in an earlier open (line_places.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace console {

// Raises the name and open errors of open_for_input, and 55 "File already
// open" while the channel is open.
void open_input(std::string_view name,
                std::source_location where = std::source_location::current());

// The next line without its CR (and the LF after it). An LF is kept and
// does not end the line, nor does a CR right after an LF; NULs are dropped.
// Raises 62 at the end of the data and 5 for a line that takes over 32,766
// bytes of the file, the NULs it drops included.
std::string read_line(std::source_location where = std::source_location::current());

// Passes over up to most lines exactly as that many read_line calls would
// (the same bytes, the same errors) without building their text; stops
// after a line equal to one of stop_at.
struct SkippedLines {
  std::uint64_t count = 0;  // lines passed, the stopping one included
  bool stopped = false;     // the last of them equals one of stop_at
};
SkippedLines skip_lines(std::uint64_t most, std::span<const std::string_view> stop_at,
                        std::source_location where = std::source_location::current());

// The next item up to a comma, space or CR, as a number (see
// convert_number_item). Raises 62 when only spaces are left, and 5 for an
// item that takes over 32,766 bytes of the file, as a line does.
float read_number(std::source_location where = std::source_location::current());

// True when no data is left; the position does not move.
bool at_end(std::source_location where = std::source_location::current());

// The bytes the channel reads from the file at a time.
inline constexpr std::size_t kInputBlockBytes = 32768;

// What a file was when it was opened: device, inode, size, modification
// and change times. A file that is not a regular one has none.
using FileIdentity = platform::FileIdentity;

// How many of the bytes just before a mark it holds: the end of the line
// before and some of its text.
inline constexpr std::size_t kMarkedBytes = 32;

// A mark: the offset where the next read starts, in the file as it was
// opened, and the bytes just before it (all of them nearer the file's start).
struct InputMark {
  FileIdentity file;
  std::uint64_t offset = 0;
  std::array<std::uint8_t, kMarkedBytes> before{};
  std::size_t before_count = 0;
};

// Where the next read starts now. Only useful while data is left.
InputMark mark_input();

// Makes the next read start at a mark taken in an earlier open, with the
// lines from there not numbered. Refused (false, reading goes on where it
// was) unless the file open now is the marked file, unchanged since, and
// still holds the mark's bytes before it: a rewrite in place that keeps the
// file's size and times is caught there.
bool resume_input(const InputMark& mark);

// Nothing happens when the channel is closed.
void close_input();

bool input_is_open();

// Closes every open channel, on the way out of the program.
void close_all_files();

// The reads and the end test raise 52 "Bad file name or number" while the
// channel is closed, and 75 (70 for a lock) when the system fails a read.

}  // namespace console
