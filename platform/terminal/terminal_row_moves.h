// Where a new picture is the old one with a band of rows moved up or down:
// the move a terminal makes by scrolling a region of its own, so that only
// the rows the move brings in and the cells that still differ are written.
// Rows are compared whole, by hash. No I/O here.
#pragma once

#include <optional>

#include "platform/terminal/terminal_screen_writer.h"

namespace platform {

struct RowMove {
  int top = 1;  // the region scrolled, rows 1-based
  int bottom = kTerminalRows;
  // How many rows the region's contents move up (above 0) or down (below 0);
  // as many rows come in blank at its bottom or top.
  int distance = 0;
  bool operator==(const RowMove&) const = default;
};

// The move after which the fewest cells are left to write, the rows it
// brings in counted whole and the move itself as `move_cost` cells; none
// when writing the changes in place costs no more.
std::optional<RowMove> best_row_move(const TerminalGrid& shown, const TerminalGrid& wanted,
                                     int move_cost);

// The rows of the grid as the move leaves them on the terminal; the rows it
// brings in keep what they held.
void apply_row_move(TerminalGrid& grid, const RowMove& move);

// Whether a row is among those the move brings in.
bool brought_in(const RowMove& move, int row);

}  // namespace platform
