// The terminal the screen is drawn on: whether it can show it, finding it,
// and its size.
#pragma once

#include <optional>
#include <string>

#include "platform/terminal/terminal_screen_writer.h"

namespace platform {

// Why a terminal of this type (the value of TERM, null when unset) cannot
// show the screen; nothing when it can.
std::optional<std::string> unusable_terminal_type(const char* term);

struct TerminalHandle {
  int descriptor = -1;   // -1: none was found
  std::string why_none;  // when none was found
  // -1 for a descriptor of its own. Otherwise it shares its open file with
  // a standard handle, and so the file's flags: these, as found (blocking),
  // which whoever reads the terminal after the run expects back.
  int shared_flags = -1;
};

// The terminal to draw on and read from: the controlling terminal, or
// without one the terminal a standard handle is on, on a descriptor of its
// own that does not block. Where the terminal's device may not be opened
// (su from another user's terminal), a copy of a standard handle that is
// on it, with the flags found.
TerminalHandle find_terminal();

// The terminal's size; 80x25 when it cannot be told.
TerminalSize terminal_size(int terminal);

}  // namespace platform
