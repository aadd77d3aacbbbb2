#include "content/catalog_layout.h"

#include <algorithm>

namespace content::layout {
namespace {

int text_cells(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

int item_row(int item) {
  return kFirstItemRow - 1 + item;
}

int last_column(const BarEntry& entry) {
  return entry.column + text_cells(entry.text) - 1;
}

int box_right_column(int x, int width) {
  return x + width + 2 * kSidePieceCells - 1;
}

int widest_box() {
  return kScreenColumns - 2 * kSidePieceCells;
}

int label_room(int width) {
  return width - 1;
}

std::optional<int> bar_entry_at(const Catalog& catalog, int row, int column) {
  if (row != kBarRow) return std::nullopt;
  for (std::size_t k = 0; k < catalog.bar.size(); ++k) {
    const BarEntry& entry = catalog.bar[k];
    if (column >= entry.column && column <= last_column(entry)) return static_cast<int>(k) + 1;
  }
  return std::nullopt;
}

bool in_box(const CatalogMenu& menu, int row, int column) {
  return row >= kBoxTopRow && row <= menu.bottom_row && column >= menu.x &&
         column <= box_right_column(menu.x, menu.width);
}

std::optional<int> item_at(const CatalogMenu& menu, int row, int column) {
  const int item = row - item_row(0);
  const int first_text_column = menu.x + kSidePieceCells;
  if (item < 1 || item > static_cast<int>(menu.items.size())) return std::nullopt;
  if (column < first_text_column || column >= first_text_column + menu.width) return std::nullopt;
  return item;
}

int default_bar_column(const BarEntry* previous) {
  return previous ? last_column(*previous) + 1 + kBarGap : kFirstBarColumn;
}

int default_width(std::string_view title, const std::vector<CatalogItem>& items) {
  int width = std::max(kNarrowestDefaultWidth, text_cells(title));
  for (const CatalogItem& item : items) {
    width = std::max(width, text_cells(item.label) + kLabelMargin);
    width = std::max(width, text_cells(highlighted_label(item)) + kLabelMargin);
  }
  return width;
}

std::string title_cells(std::string_view text, int width) {
  const int room = width - text_cells(text);
  if (room <= 0) return std::string(text);
  std::string cells(static_cast<std::size_t>(room / 2), ' ');
  cells += text;
  cells.resize(static_cast<std::size_t>(width), ' ');
  return cells;
}

int default_box_column(int bar_column, std::string_view title_cells, int width) {
  const std::size_t first_letter = title_cells.find_first_not_of(' ');
  const int lead = first_letter == std::string_view::npos ? 0 : static_cast<int>(first_letter);
  const int x = bar_column - kSidePieceCells - lead;
  const int rightmost = kScreenColumns - box_right_column(1, width) + 1;
  return std::max(1, std::min(x, rightmost));
}

int default_bottom_row(std::size_t items) {
  return least_bottom_row(items) + 1;
}

int least_bottom_row(std::size_t items) {
  return item_row(static_cast<int>(items)) + 1;
}

}  // namespace content::layout
