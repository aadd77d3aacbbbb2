// The one sequential input channel (channel 1): a text file read line by
// line or item by item, with the end of the data at the file's end or at
// its first Ctrl-Z.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace console {

// Raises the name and open errors of open_for_input, and 55 "File already
// open" while the channel is open.
void open_input(std::string_view name,
                std::source_location where = std::source_location::current());

// The next line without its CR (and the LF after it). An LF is kept and
// does not end the line, nor does a CR right after an LF; NULs are dropped.
// Raises 62 at the end of the data and 5 for a line over 32,766 bytes.
std::string read_line(std::source_location where = std::source_location::current());

// The next item up to a comma, space or CR, as a number (see
// convert_number_item). Raises 62 when only spaces are left.
float read_number(std::source_location where = std::source_location::current());

// True when no data is left; the position does not move.
bool at_end(std::source_location where = std::source_location::current());

// Nothing happens when the channel is closed.
void close_input();

bool input_is_open();

// Closes every open channel, on the way out of the program.
void close_all_files();

// The reads and the end test raise 52 "Bad file name or number" while the
// channel is closed, and 75 (70 for a lock) when the system fails a read.

}  // namespace console
