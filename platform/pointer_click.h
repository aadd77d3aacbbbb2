// A click of the pointer (a mouse's first button, a tap) on a cell of the
// screen, which the back end hands over beside the keys. One waits at most:
// a click made before the reader took the last one was made on a screen
// that did not show its answer yet, and is dropped.
#pragma once

#include <optional>

namespace platform {

// A cell of the screen, from 1: row 1 to 25, column 1 to 80 (or 40).
struct Click {
  int row = 0;
  int column = 0;
  bool operator==(const Click&) const = default;
};

// Called by the back end for a click that arrives. False when one waits.
bool store_click(Click click);
// Removes and returns the click that waits, if any; never waits.
std::optional<Click> take_click();

}  // namespace platform
