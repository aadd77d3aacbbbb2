#include "platform/terminal_screen_writer.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::string_view kResetAndClear = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kDefaultRendition = "\x1b[0m";
constexpr int kColumnsPerNarrowCell = 2;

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

void TerminalScreenWriter::forget() {
  known_ = false;
  cursor_row_ = 0;
  cursor_column_ = 0;
  attribute_known_ = false;
}

std::string TerminalScreenWriter::repaint(const TerminalGrid& grid) {
  std::string out(kResetAndClear);
  cursor_row_ = 1;
  cursor_column_ = 1;
  attribute_known_ = false;
  for (int row = 1; row <= kTerminalRows; ++row) {
    for (int column = 1; column <= kTerminalColumns; ++column) {
      move_to(out, row, column, grid);
      paint(out, row, column, grid[index_of(row, column)]);
    }
  }
  known_ = true;
  return out;
}

std::string TerminalScreenWriter::update(const TerminalGrid& grid) {
  if (!known_) return repaint(grid);
  std::string out;
  for (int row = 1; row <= kTerminalRows; ++row) {
    for (int column = 1; column <= kTerminalColumns; ++column) {
      const TerminalCell cell = grid[index_of(row, column)];
      if (shown_[index_of(row, column)] == cell) continue;
      move_to(out, row, column, grid);
      paint(out, row, column, cell);
    }
  }
  return out;
}

// Rewriting a few unchanged cells in the current colours is shorter than a
// cursor move across them.
void TerminalScreenWriter::move_to(std::string& out, int row, int column,
                                   const TerminalGrid& grid) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  const std::string jump = cursor_position(row, column);
  if (cursor_row_ == row && cursor_column_ > 0 && cursor_column_ < column && attribute_known_) {
    std::string fill;
    bool fits = true;
    for (int c = cursor_column_; c < column && fits; ++c) {
      const TerminalCell cell = grid[index_of(row, c)];
      fill += cp437::to_utf8(cell.character);
      fits = cell.attribute == attribute_ && shown_[index_of(row, c)] == cell &&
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

// Autowrap is off: a glyph in the last column leaves the cursor there, which
// terminals report differently, so its position counts as unknown.
void TerminalScreenWriter::paint(std::string& out, int row, int column, TerminalCell cell) {
  if (!attribute_known_ || attribute_ != cell.attribute) {
    out += sgr_for_attribute(cell.attribute, mode_);
    attribute_ = cell.attribute;
    attribute_known_ = true;
  }
  out += cp437::to_utf8(cell.character);
  shown_[index_of(row, column)] = cell;
  cursor_column_ = column < kTerminalColumns ? column + 1 : 0;
  if (cursor_column_ == 0) cursor_row_ = 0;
}

std::string TerminalScreenWriter::too_small_notice(int width, int height) {
  forget();
  std::string text = notice_text(width, height);
  if (width > 0 && text.size() > static_cast<std::size_t>(width)) text.resize(width);
  const int row = std::max(1, (height + 1) / 2);
  const int column = std::max(1, (width - static_cast<int>(text.size())) / 2 + 1);
  std::string out(kResetAndClear);
  out += cursor_position(row, column);
  out += text;
  return out;
}

std::string TerminalScreenWriter::place_cursor(int row, int column, int columns) {
  const int width = columns == kNarrowColumns ? kNarrowColumns : kWideColumns;
  const int shown_row = std::clamp(row, 1, kTerminalRows);
  const int shown_column =
      std::min(terminal_column(std::clamp(column, 1, width), width), kTerminalColumns);
  std::string out(kDefaultRendition);
  out += cursor_position(shown_row, shown_column);
  attribute_known_ = false;
  cursor_row_ = shown_row;
  cursor_column_ = shown_column;
  return out;
}

}  // namespace platform
