#include "tools/vorne_issue/art_canvas.h"

#include <algorithm>

#include "platform/cell_attribute.h"

namespace vorne_issue {
namespace {

constexpr int kTabStop = 8;
constexpr std::uint8_t kBlank = ' ';

}  // namespace

ArtCanvas::ArtCanvas(int width, WrapRule wrap) : width_(std::max(width, 1)), wrap_(wrap) {
  for (std::size_t k = 0; k < cells_.size(); k += 2) {
    cells_[k] = kBlank;
    cells_[k + 1] = platform::kBlankCellAttribute.byte;
  }
}

PutGlyph ArtCanvas::put(std::uint8_t glyph, const Ink& ink) {
  if (wrap_pending_) {
    ++row_;
    column_ = 0;
    wrap_pending_ = false;
  }
  rows_written_ = std::max(rows_written_, row_ + 1);
  set(row_, column_, glyph, ink);
  PutGlyph put{row_, column_};
  if (column_ < width_ - 1) {
    ++column_;
  } else if (wrap_ == WrapRule::kPending) {
    wrap_pending_ = true;
  } else {
    ++row_;
    column_ = 0;
    put.wrapped = true;
  }
  return put;
}

PutGlyph ArtCanvas::put_wide(std::uint8_t glyph, const Ink& ink) {
  if (!wrap_pending_ && column_ == width_ - 1 && width_ > 1) {
    ++row_;
    column_ = 0;
  }
  PutGlyph first = put(glyph, ink);
  first.wrapped = put(kBlank, ink).wrapped;
  return first;
}

void ArtCanvas::move_to(int row, int column) {
  row_ = std::max(row, 0);
  column_ = std::clamp(column, 0, width_ - 1);
  wrap_pending_ = false;
}

void ArtCanvas::move_by(int rows, int columns) {
  move_to(row_ + rows, column_ + columns);
}

void ArtCanvas::carriage_return() {
  move_to(row_, 0);
}

void ArtCanvas::line_feed() {
  move_to(row_ + 1, 0);
}

void ArtCanvas::tab() {
  move_to(row_, (column_ / kTabStop + 1) * kTabStop);
}

void ArtCanvas::save() {
  saved_row_ = row_;
  saved_column_ = column_;
}

void ArtCanvas::restore() {
  move_to(saved_row_, saved_column_);
}

void ArtCanvas::erase(int row, int first_column, int end_column, const Ink& ink) {
  for (int column = std::max(first_column, 0); column < std::min(end_column, kColumns); ++column) {
    set(row, column, kBlank, ink);
  }
}

int ArtCanvas::bright_background_cells() const {
  return static_cast<int>(std::count(bright_.begin(), bright_.end(), true));
}

std::optional<std::size_t> ArtCanvas::first_bright_background() const {
  std::optional<std::size_t> first;
  for (std::size_t cell = 0; cell < bright_.size(); ++cell) {
    if (bright_[cell] && (!first || origins_[cell] < *first)) first = origins_[cell];
  }
  return first;
}

void ArtCanvas::set(int row, int column, std::uint8_t glyph, const Ink& ink) {
  if (row >= kRows || column >= kColumns) return;
  const int cell = row * kColumns + column;
  cells_[2 * static_cast<std::size_t>(cell)] = glyph;
  cells_[2 * static_cast<std::size_t>(cell) + 1] = ink.attribute;
  bright_[static_cast<std::size_t>(cell)] = ink.bright_background;
  origins_[static_cast<std::size_t>(cell)] = origin_;
}

}  // namespace vorne_issue
