// The screen that ANSI art is drawn on, with a cursor that may stand below it
// (or right of it, in art wider than the screen): what is written there is
// counted, not kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/video.h"
#include "tools/vorne_issue/art_pen.h"
#include "tools/vorne_issue/image_file.h"

namespace vorne_issue {

// Where the next glyph goes once the last column of a row is written.
enum class WrapRule {
  kImmediate,  // the next row starts at once, as in DOS and the art editors
  kPending,    // the cursor waits at the last column for the next glyph, as in a terminal
};

// Where a glyph went, from 0, and whether the next row started at once
// after it, as the last column's glyph does under the immediate wrap.
struct PutGlyph {
  int row = 0;
  int column = 0;
  bool wrapped = false;
};

class ArtCanvas {
 public:
  ArtCanvas(int width, WrapRule wrap);

  PutGlyph put(std::uint8_t glyph, const Ink& ink);
  // A glyph that takes two cells; the second is blank. One that would start
  // in the last column starts the next row.
  PutGlyph put_wide(std::uint8_t glyph, const Ink& ink);

  // Positions from 0, kept inside the art's width and never above the top.
  void move_to(int row, int column);
  void move_by(int rows, int columns);
  void carriage_return();
  void line_feed();  // to the next row's start
  void tab();        // to the next multiple of 8
  void save();
  void restore();
  // Blanks the cells of a row from first_column up to but not including end_column.
  void erase(int row, int first_column, int end_column, const Ink& ink);

  int row() const { return row_; }
  int column() const { return column_; }
  int width() const { return width_; }
  const ScreenCells& cells() const { return cells_; }
  // What is drawn from here on comes from this place in the art.
  void drawn_from(std::size_t origin) { origin_ = origin; }

  // The cells on the screen that the art gave a bright background.
  int bright_background_cells() const;
  // Where in the art the first of them was drawn from; none without one.
  std::optional<std::size_t> first_bright_background() const;
  // The lowest row written, counted from 1.
  int rows_written() const { return rows_written_; }

 private:
  static constexpr int kColumns = platform::kWideColumns;
  static constexpr int kRows = platform::kRows;
  static constexpr int kCells = kColumns * kRows;

  void set(int row, int column, std::uint8_t glyph, const Ink& ink);

  int width_;
  WrapRule wrap_;
  ScreenCells cells_{};
  std::array<bool, kCells> bright_{};
  std::array<std::size_t, kCells> origins_{};
  std::size_t origin_ = 0;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  int saved_row_ = 0;
  int saved_column_ = 0;
  int rows_written_ = 0;
};

}  // namespace vorne_issue
