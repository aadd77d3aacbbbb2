// Turns the display memory into what a terminal needs to show it: keeps the
// picture the terminal shows now and writes only what differs. No I/O here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/terminal_palette.h"
#include "platform/video.h"

namespace platform {

// The terminal area the display occupies, at the terminal's top left.
inline constexpr int kTerminalRows = kRows;
inline constexpr int kTerminalColumns = kWideColumns;

struct TerminalCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = kBlankCellAttribute.byte;
  bool operator==(const TerminalCell&) const = default;
};

using TerminalGrid = std::array<TerminalCell, kTerminalRows * kTerminalColumns>;

// The picture of display memory laid out with the given number of columns.
// A 40-column display fills the width too: each cell takes two terminal
// cells, its glyph and a space in the same colours.
TerminalGrid grid_from_display(std::span<const std::uint8_t> memory, int columns);

// The terminal column (1-based) where a display column starts.
int terminal_column(int column, int columns);

class TerminalScreenWriter {
 public:
  explicit TerminalScreenWriter(ColorMode mode) : mode_(mode) {}

  // The terminal's contents are unknown (reset, resize): the next update
  // repaints everything.
  void forget();
  bool knows_screen() const { return known_; }

  // Clears the terminal and paints every cell.
  std::string repaint(const TerminalGrid& grid);
  // Paints the cells that differ from what the terminal shows; all of them
  // when that is unknown.
  std::string update(const TerminalGrid& grid);
  // A cleared terminal with one centered line asking for a larger one.
  std::string too_small_notice(int width, int height);
  // Default colours, and the cursor at a display position (1-based; the
  // column may be one past the last and is kept on the screen).
  std::string place_cursor(int row, int column, int columns);

 private:
  void move_to(std::string& out, int row, int column, const TerminalGrid& grid);
  void paint(std::string& out, int row, int column, TerminalCell cell);

  ColorMode mode_;
  TerminalGrid shown_{};
  bool known_ = false;
  // Where the next glyph lands; 0 when unknown.
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  // The attribute the terminal paints in now, when known.
  bool attribute_known_ = false;
  std::uint8_t attribute_ = 0;
};

}  // namespace platform
