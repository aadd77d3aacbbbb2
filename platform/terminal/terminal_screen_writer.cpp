#include "platform/terminal/terminal_screen_writer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/cell_attribute.h"
#include "platform/control_characters.h"
#include "platform/cp437.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_row_moves.h"

namespace platform {
namespace {

constexpr std::string_view kResetAndClear = "\x1b[0m\x1b[H\x1b[2J";
// The output's own line end: the line discipline does not add the return.
constexpr std::string_view kNextLine = control::kCrLf;
constexpr std::string_view kEraseToLineEnd = "\x1b[K";
constexpr std::string_view kEraseBelow = "\x1b[J";
constexpr std::string_view kChooseLineDrawing = "\x1b(0";
constexpr std::string_view kChooseAscii = "\x1b(B";
constexpr int kColumnsPerNarrowCell = 2;
// A move of rows: the region (DECSTBM), the lines deleted at its top to
// scroll it up or inserted there to scroll it down (DL, IL, VT102), and the
// whole screen as the region again.
constexpr std::string_view kResetRegion = "\x1b[r";
constexpr char kDeleteLines = 'M';
constexpr char kInsertLines = 'L';
// What a move of rows costs in cells written: its own bytes, and the move
// and colours that the cells after it need again.
constexpr int kRowMoveCost = 24;
constexpr std::size_t kGridCells = kTerminalRows * kTerminalColumns;

std::size_t index_of(int row, int column) {
  return static_cast<std::size_t>(row - 1) * kTerminalColumns + (column - 1);
}

std::string cursor_position(int row, int column) {
  if (row == 1 && column == 1) return "\x1b[H";
  std::string out = "\x1b[" + std::to_string(row);
  if (column != 1) out += ';' + std::to_string(column);
  out += 'H';
  return out;
}

std::string notice_text(int width, int height) {
  return "Vorne needs a terminal of at least " + std::to_string(kTerminalColumns) + "x" +
         std::to_string(kTerminalRows) + " (now " + std::to_string(width) + "x" +
         std::to_string(height) + ")";
}

// A cell the PC shows as nothing but the black of a cleared screen.
bool shows_only_black(TerminalCell cell) {
  return cp437::is_blank(cell.character) && CellAttribute{cell.attribute}.background() == 0;
}

// The terminal position of a display position, kept inside the display.
std::pair<int, int> display_position(int row, int column, int columns) {
  const int width = columns == kNarrowColumns ? kNarrowColumns : kWideColumns;
  const int shown_row = std::clamp(row, 1, kTerminalRows);
  const int shown_column =
      std::min(terminal_column(std::clamp(column, 1, width), width), kTerminalColumns);
  return {shown_row, shown_column};
}

}  // namespace

TerminalGrid grid_from_display(std::span<const std::uint8_t> memory, int columns) {
  TerminalGrid grid;
  const int width = columns == kNarrowColumns ? kNarrowColumns : kWideColumns;
  for (int row = 1; row <= kTerminalRows; ++row) {
    for (int column = 1; column <= width; ++column) {
      const std::size_t offset = 2 * (static_cast<std::size_t>(row - 1) * width + (column - 1));
      if (offset + 1 >= memory.size()) continue;
      const TerminalCell cell{memory[offset], memory[offset + 1]};
      const int first = terminal_column(column, width);
      grid[index_of(row, first)] = cell;
      if (width == kNarrowColumns) grid[index_of(row, first + 1)] = {' ', cell.attribute};
    }
  }
  return grid;
}

int terminal_column(int column, int columns) {
  return columns == kNarrowColumns ? kColumnsPerNarrowCell * (column - 1) + 1 : column;
}

int display_column(int terminal_column, int columns) {
  return columns == kNarrowColumns ? (terminal_column - 1) / kColumnsPerNarrowCell + 1
                                   : terminal_column;
}

void TerminalScreenWriter::forget() {
  known_ = false;
  stale_rows_.fill(false);
  cursor_row_ = 0;
  cursor_column_ = 0;
  pen_known_ = false;
  line_drawing_known_ = false;
}

void TerminalScreenWriter::use_charset(TerminalCharset charset) {
  charset_ = charset;
  forget();
}

std::string TerminalScreenWriter::repaint(const TerminalGrid& grid, TerminalSize size) {
  std::string out;
  paint_all(out, grid, size, kGridCells);
  known_ = true;
  return out;
}

std::string TerminalScreenWriter::update(const TerminalGrid& grid, TerminalSize size) {
  if (!known_) return repaint(grid, size);
  std::string out;
  if (const std::optional<RowMove> move = best_row_move(shown_, grid, kRowMoveCost)) {
    move_rows(out, *move);
  }
  for (int row = 1; row <= kTerminalRows; ++row) {
    for (int column = 1; column <= kTerminalColumns; ++column) {
      const TerminalCell cell = grid[index_of(row, column)];
      if (!stale_rows_[row - 1] && shown_[index_of(row, column)] == cell) continue;
      move_to(out, row, column, grid);
      paint(out, row, column, cell);
    }
  }
  stale_rows_.fill(false);
  return out;
}

// The rows a move brings in are erased in the current colours, which are
// the terminal's own then, so that terminals that erase in the current
// background and those that do not leave the same; they are written whole
// afterwards. The region is the whole screen again before anything else is
// written, and the cursor is left where the move took it, unknown.
void TerminalScreenWriter::move_rows(std::string& out, const RowMove& move) {
  use_pen(out, kTerminalPen);
  out += "\x1b[" + std::to_string(move.top) + ';' + std::to_string(move.bottom) + 'r';
  out += cursor_position(move.top, 1);
  out += "\x1b[";
  const int count = std::abs(move.distance);
  if (count != 1) out += std::to_string(count);
  out += move.distance > 0 ? kDeleteLines : kInsertLines;
  out += kResetRegion;
  cursor_row_ = 0;
  cursor_column_ = 0;
  apply_row_move(shown_, move);
  for (int row = move.top; row <= move.bottom; ++row) {
    if (brought_in(move, row)) stale_rows_[row - 1] = true;
  }
}

// Painting over the old picture instead of clearing it first never shows
// the terminal's own background where the display has a colour of its own.
void TerminalScreenWriter::paint_all(std::string& out, const TerminalGrid& grid, TerminalSize size,
                                     std::size_t shell_from) {
  cursor_row_ = 0;
  cursor_column_ = 0;
  pen_known_ = false;
  line_drawing_known_ = false;
  const int rows = std::min(kTerminalRows, size.height);
  last_column_ = std::min(kTerminalColumns, size.width);
  // Where each row's empty end in the shell's part begins.
  std::array<int, kTerminalRows> empty_from{};
  for (int row = 1; row <= rows; ++row) {
    int& from = empty_from[row - 1];
    from = last_column_ + 1;
    while (from > 1 && index_of(row, from - 1) >= shell_from &&
           shows_only_black(grid[index_of(row, from - 1)])) {
      --from;
    }
  }
  // The rows from here down are empty throughout: one erase does them all.
  int empty_rows_from = rows + 1;
  while (empty_rows_from > 1 && empty_from[empty_rows_from - 2] == 1) --empty_rows_from;
  // Below the display first, so that the cursor ends inside it: a terminal
  // made as short as the display would scroll a row out to keep a cursor
  // below it.
  if (empty_rows_from > rows && size.height > kTerminalRows) {
    erase_with_terminal_colours(out, kTerminalRows + 1, 1, kEraseBelow);
  }
  for (int row = 1; row < empty_rows_from; ++row) {
    const int from = empty_from[row - 1];
    for (int column = 1; column < from; ++column) {
      const std::size_t at = index_of(row, column);
      move_to(out, row, column, grid);
      if (at >= shell_from && shows_only_black(grid[at])) {
        paint_blank_in_terminal_colours(out, row, column);
      } else {
        paint(out, row, column, grid[at]);
      }
    }
    if (from <= last_column_) {
      erase_with_terminal_colours(out, row, from, kEraseToLineEnd);
    } else if (size.width > kTerminalColumns) {
      erase_with_terminal_colours(out, row, kTerminalColumns + 1, kEraseToLineEnd);
    }
  }
  if (empty_rows_from <= rows) erase_with_terminal_colours(out, empty_rows_from, 1, kEraseBelow);
  last_column_ = kTerminalColumns;
  stale_rows_.fill(false);
}

// Rewriting a few unchanged cells in the current colours is shorter than a
// cursor move across them.
void TerminalScreenWriter::move_to(std::string& out, int row, int column,
                                   const TerminalGrid& grid) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  const std::string jump = cursor_position(row, column);
  if (cursor_row_ == row && cursor_column_ > 0 && cursor_column_ < column && pen_known_) {
    std::string fill;
    bool fits = true;
    for (int c = cursor_column_; c < column && fits; ++c) {
      const TerminalCell cell = grid[index_of(row, c)];
      const TerminalGlyph glyph = terminal_glyph(cell.character, charset_);
      fill += glyph.bytes;
      const bool same_characters = charset_ == TerminalCharset::kUtf8 ||
                                   (line_drawing_known_ && line_drawing_ == glyph.line_drawing);
      fits = pen_ == Pen{cell.attribute, glyph.reverse, false} && same_characters &&
             !stale_rows_[row - 1] && shown_[index_of(row, c)] == cell &&
             fill.size() <= jump.size();
    }
    if (fits) {
      out += fill;
      cursor_column_ = column;
      return;
    }
  }
  out += jump;
  cursor_row_ = row;
  cursor_column_ = column;
}

void TerminalScreenWriter::paint(std::string& out, int row, int column, TerminalCell cell) {
  const TerminalGlyph glyph = terminal_glyph(cell.character, charset_);
  put(out, row, column, Pen{cell.attribute, glyph.reverse, false}, glyph.bytes, glyph.line_drawing);
  shown_[index_of(row, column)] = cell;
}

void TerminalScreenWriter::paint_blank_in_terminal_colours(std::string& out, int row, int column) {
  put(out, row, column, kTerminalPen, " ", false);
}

// Autowrap is off: a glyph in the last column leaves the cursor there, which
// terminals report differently, so its position counts as unknown.
void TerminalScreenWriter::put(std::string& out, int row, int column, Pen pen,
                               std::string_view bytes, bool line_drawing) {
  use_pen(out, pen);
  use_line_drawing(out, line_drawing);
  out += bytes;
  cursor_row_ = row;
  cursor_column_ = column < last_column_ ? column + 1 : 0;
  if (cursor_column_ == 0) cursor_row_ = 0;
}

void TerminalScreenWriter::use_pen(std::string& out, Pen pen) {
  if (pen_known_ && pen_ == pen) return;
  out += pen.terminal_default ? std::string(kDefaultRendition)
                              : sgr_for_attribute(pen.attribute, mode_, pen.reverse);
  pen_ = pen;
  pen_known_ = true;
}

// A terminal that takes UTF-8 is never sent a choice of characters.
void TerminalScreenWriter::use_line_drawing(std::string& out, bool line_drawing) {
  if (charset_ == TerminalCharset::kUtf8) return;
  if (line_drawing_known_ && line_drawing_ == line_drawing) return;
  out += line_drawing ? kChooseLineDrawing : kChooseAscii;
  line_drawing_ = line_drawing;
  line_drawing_known_ = true;
}

void TerminalScreenWriter::erase_with_terminal_colours(std::string& out, int row, int column,
                                                       std::string_view erase) {
  out += cursor_position(row, column);
  use_pen(out, kTerminalPen);
  out += erase;
  cursor_row_ = row;
  cursor_column_ = column <= kTerminalColumns ? column : 0;
}

std::string TerminalScreenWriter::too_small_notice(int width, int height) {
  forget();
  std::string text = notice_text(width, height);
  if (width > 0 && text.size() > static_cast<std::size_t>(width)) text.resize(width);
  const int row = std::max(1, (height + 1) / 2);
  const int column = std::max(1, (width - static_cast<int>(text.size())) / 2 + 1);
  std::string out(kResetAndClear);
  use_line_drawing(out, false);
  out += cursor_position(row, column);
  out += text;
  forget();
  return out;
}

std::string TerminalScreenWriter::final_screen(const TerminalGrid& grid, TerminalSize size, int row,
                                               int column, int columns) {
  auto [shown_row, shown_column] = display_position(row, column, columns);
  shown_row = std::max(1, std::min(shown_row, size.height));
  shown_column = std::max(1, std::min(shown_column, size.width));
  std::string out;
  paint_all(out, grid, size, index_of(shown_row, shown_column));
  use_line_drawing(out, false);
  use_pen(out, kTerminalPen);
  out += cursor_position(shown_row, shown_column);
  forget();
  return out;
}

std::string TerminalScreenWriter::last_lines(const TerminalGrid& grid, int row, int column,
                                             int columns) {
  const auto [last_row, cursor_column] = display_position(row, column, columns);
  std::string out(kDefaultRendition);
  for (std::size_t at = index_of(last_row, cursor_column); at < kGridCells; ++at) {
    if (!shows_only_black(grid[at])) return out;
  }
  bool text_begun = false;
  for (int r = 1; r <= last_row; ++r) {
    const bool whole = r < last_row;
    int end = whole ? kTerminalColumns : cursor_column - 1;
    while (end >= 1 && cp437::is_blank(grid[index_of(r, end)].character)) --end;
    text_begun = text_begun || end >= 1;
    if (!text_begun) continue;
    for (int c = 1; c <= end; ++c) {
      const TerminalGlyph glyph = terminal_glyph(grid[index_of(r, c)].character, charset_);
      use_line_drawing(out, glyph.line_drawing);
      out += glyph.bytes;
    }
    use_line_drawing(out, false);
    if (whole) out += kNextLine;
  }
  forget();
  return out;
}

std::string TerminalScreenWriter::place_cursor(int row, int column, int columns) {
  const auto [shown_row, shown_column] = display_position(row, column, columns);
  std::string out(kDefaultRendition);
  out += cursor_position(shown_row, shown_column);
  pen_ = kTerminalPen;
  pen_known_ = true;
  cursor_row_ = shown_row;
  cursor_column_ = shown_column;
  return out;
}

}  // namespace platform
