// Turns the display memory into what a terminal needs to show it: keeps the
// picture the terminal shows now and writes only what differs. No I/O here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/video.h"

namespace platform {

// The terminal area the display occupies, at the terminal's top left.
inline constexpr int kTerminalRows = kRows;
inline constexpr int kTerminalColumns = kWideColumns;

// A terminal's size in cells.
struct TerminalSize {
  int width = kTerminalColumns;
  int height = kTerminalRows;
  bool operator==(const TerminalSize&) const = default;
  bool too_small() const { return width < kTerminalColumns || height < kTerminalRows; }
};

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

// The terminal column (1-based) where a display column starts, and the
// display column a terminal column is in.
int terminal_column(int column, int columns);
int display_column(int terminal_column, int columns);

struct RowMove;

class TerminalScreenWriter {
 public:
  explicit TerminalScreenWriter(ColorMode mode, TerminalCharset charset = TerminalCharset::kUtf8)
      : mode_(mode), charset_(charset) {}

  // The terminal's contents are unknown (reset, resize): the next update
  // repaints everything.
  void forget();
  TerminalCharset charset() const { return charset_; }
  // Draws with another character set from the next update on, which
  // repaints everything.
  void use_charset(TerminalCharset charset);
  bool knows_screen() const { return known_; }

  // Paints every cell over what the terminal shows, without clearing it
  // first; in a larger terminal, what lies beyond the display is blanked in
  // the terminal's own colours.
  std::string repaint(const TerminalGrid& grid, TerminalSize size = {});
  // Paints the cells that differ from what the terminal shows; all of them
  // when that is unknown. Where a band of rows moved up or down, the
  // terminal moves it first by scrolling a region of its own.
  std::string update(const TerminalGrid& grid, TerminalSize size = {});
  // A cleared terminal with one centered line asking for a larger one.
  std::string too_small_notice(int width, int height);
  // The picture left behind when the terminal is given back, as much of it
  // as the terminal holds. From the cursor on, where the shell writes next,
  // cells that show nothing but black take the terminal's own colours; the
  // cursor goes to the display position; rendition and characters are the
  // terminal's own again.
  std::string final_screen(const TerminalGrid& grid, TerminalSize size, int row, int column,
                           int columns);
  // What the display shows above a display position (1-based), as lines of
  // text where the shell's screen goes on: each row up to its last glyph, in
  // the terminal's own colours, blank rows at the top left out, a line feed
  // after each whole row: what a program printed last before its end. None
  // when the display shows more than black from the position on: that is a
  // picture, not lines printed last.
  std::string last_lines(const TerminalGrid& grid, int row, int column, int columns);
  // Default colours, and the cursor at a display position (1-based; the
  // column may be one past the last and is kept on the screen).
  std::string place_cursor(int row, int column, int columns);

 private:
  // How a cell is drawn: in its attribute, perhaps reversed, or in the
  // terminal's own colours.
  struct Pen {
    std::uint8_t attribute = 0;
    bool reverse = false;
    bool terminal_default = false;
    bool operator==(const Pen&) const = default;
  };
  // The terminal's own colours, for what the shell's screen shows.
  static constexpr Pen kTerminalPen{0, false, true};

  // Paints the cells in reading order up to the cell where the shell's part
  // begins (whose empty cells are blanked in the terminal's colours), then
  // blanks what lies beyond the display.
  void paint_all(std::string& out, const TerminalGrid& grid, TerminalSize size,
                 std::size_t shell_from);
  void move_to(std::string& out, int row, int column, const TerminalGrid& grid);
  void paint(std::string& out, int row, int column, TerminalCell cell);
  void paint_blank_in_terminal_colours(std::string& out, int row, int column);
  void put(std::string& out, int row, int column, Pen pen, std::string_view bytes,
           bool line_drawing);
  // Has the terminal move a band of rows by scrolling a region, and follows it.
  void move_rows(std::string& out, const RowMove& move);
  void use_pen(std::string& out, Pen pen);
  void use_line_drawing(std::string& out, bool line_drawing);
  void erase_with_terminal_colours(std::string& out, int row, int column, std::string_view erase);

  ColorMode mode_;
  TerminalCharset charset_;
  TerminalGrid shown_{};
  bool known_ = false;
  // Rows that a move brought in blank, which shown_ no longer records.
  std::array<bool, kTerminalRows> stale_rows_{};
  // The last column a glyph can be written into now.
  int last_column_ = kTerminalColumns;
  // Where the next glyph lands; 0 when unknown.
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  // The pen and the character set the terminal writes with now, when known.
  bool pen_known_ = false;
  Pen pen_{};
  bool line_drawing_known_ = false;
  bool line_drawing_ = false;
};

}  // namespace platform
