// Where the bar and the boxes of a catalog stand on the screen: the rows and
// columns the menus are drawn on, the limits of the screen they keep to, and
// the places a catalog file may leave out, worked out from the rest.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalog.h"
#include "platform/video.h"

namespace content::layout {

inline constexpr int kScreenColumns = platform::kWideColumns;
inline constexpr int kBarRow = 2;

// A box: its top border on row 1, the title on row 2, item i (from 1) on
// row 3 + i, blank rows down to the bottom border. Each row inside is a side
// piece of two cells, W cells of text and another side piece.
inline constexpr int kBoxTopRow = 1;
inline constexpr int kBoxTitleRow = 2;
inline constexpr int kFirstItemRow = 4;
inline constexpr int kSidePieceCells = 2;
// Labels start after the side piece and one space.
inline constexpr int kLabelIndent = kSidePieceCells + 1;
// What a box's default width gives a label beyond its characters: the space
// before it and at least one after.
inline constexpr int kLabelMargin = 2;
// A line end under a bottom border lower than this would scroll the screen.
inline constexpr int kLowestBottomRow = 23;

inline constexpr std::size_t kFewestItems = 2;
inline constexpr std::size_t kMostItems = 6;

// What a catalog file may leave out: bar entries five cells apart from
// column 6, boxes at least 18 wide with the menu's name as their title, one
// blank row under the items.
inline constexpr int kFirstBarColumn = 6;
inline constexpr int kBarGap = 5;
inline constexpr int kNarrowestDefaultWidth = 18;

int item_row(int item);
int last_column(const BarEntry& entry);
// The box's columns: x to x + W + 3.
int box_right_column(int x, int width);
// The widest box the screen holds.
int widest_box();
// The label cells of a box row after its leading space.
int label_room(int width);

// What a cell (row, column, from 1) shows of the menus: the bar entry on it
// (from 1), whether the box covers it, the item whose row it is inside the
// box's sides (from 1).
std::optional<int> bar_entry_at(const Catalog& catalog, int row, int column);
bool in_box(const CatalogMenu& menu, int row, int column);
std::optional<int> item_at(const CatalogMenu& menu, int row, int column);

// After the previous entry, or at the first column.
int default_bar_column(const BarEntry* previous);
// Two cells wider than the longest label (or highlighted label), at least
// as wide as the title and the narrowest default.
int default_width(std::string_view title, const std::vector<CatalogItem>& items);
// The title's cells: the text centred in W, or the text as it is when it
// does not fit.
std::string title_cells(std::string_view text, int width);
// The title's text over the bar entry's, as far as the screen lets the box go.
int default_box_column(int bar_column, std::string_view title_cells, int width);
int default_bottom_row(std::size_t items);
// The row under the last item.
int least_bottom_row(std::size_t items);

}  // namespace content::layout
