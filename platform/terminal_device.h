// The terminal the screen is drawn on: finding it, and its size.
#pragma once

#include "platform/terminal_screen_writer.h"

namespace platform {

struct TerminalSize {
  int width = kTerminalColumns;
  int height = kTerminalRows;
  bool operator==(const TerminalSize&) const = default;
  bool too_small() const { return width < kTerminalColumns || height < kTerminalRows; }
};

// The terminal's size; 80x25 when it cannot be told.
TerminalSize terminal_size(int terminal);

// Opens the controlling terminal for reading and writing, not blocking;
// -1 when there is none.
int open_terminal();

}  // namespace platform
