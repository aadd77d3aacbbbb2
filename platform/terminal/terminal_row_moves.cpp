/*
 * Finds the scroll of a band of rows that leaves the least to write between two grids, and replays
 * such a scroll on a grid in memory. The search hashes the rows of both grids, gathers runs of
 * wanted rows found at one common distance in the shown grid, and prices each against writing in
 * place. Nothing is kept between calls, and rows are 1-based throughout.
 */
#include "platform/terminal/terminal_row_moves.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

using RowHashes = std::array<std::uint64_t, kTerminalRows>;

// 64-bit FNV-1a.
constexpr std::uint64_t kHashStart = 0xCBF29CE484222325ULL;
constexpr std::uint64_t kHashPrime = 0x100000001B3ULL;

const TerminalCell* row_cells(const TerminalGrid& grid, int row) {
  return grid.data() + static_cast<std::size_t>(row - 1) * kTerminalColumns;
}

// Each cell is mixed in column order, so equal rows have equal hashes; unequal rows may still
// collide.
RowHashes row_hashes(const TerminalGrid& grid) {
  RowHashes hashes{};
  for (int row = 1; row <= kTerminalRows; ++row) {
    std::uint64_t hash = kHashStart;
    const TerminalCell* cells = row_cells(grid, row);
    for (int column = 0; column < kTerminalColumns; ++column) {
      hash = (hash ^ cells[column].character) * kHashPrime;
      hash = (hash ^ cells[column].attribute) * kHashPrime;
    }
    hashes[row - 1] = hash;
  }
  return hashes;
}

int differing_cells(const TerminalGrid& a, const TerminalGrid& b, int row) {
  const TerminalCell* left = row_cells(a, row);
  const TerminalCell* right = row_cells(b, row);
  int count = 0;
  for (int column = 0; column < kTerminalColumns; ++column) {
    if (!(left[column] == right[column])) ++count;
  }
  return count;
}

// Whether the wanted row is the shown row `distance` below it.
bool row_comes_from(const TerminalGrid& shown, const RowHashes& shown_hashes,
                    const TerminalGrid& wanted, const RowHashes& wanted_hashes, int row,
                    int distance) {
  const int from = row + distance;
  if (from < 1 || from > kTerminalRows) return false;
  // Unequal hashes settle it cheaply; equal ones are confirmed cell by cell, so a collision cannot
  // pass for a match.
  if (shown_hashes[from - 1] != wanted_hashes[row - 1]) return false;
  return std::equal(row_cells(wanted, row), row_cells(wanted, row) + kTerminalColumns,
                    row_cells(shown, from));
}

}  // namespace

// In a region of rows 3 to 10, distance 2 brings in rows 9 and 10, distance -2 rows 3 and 4.
bool brought_in(const RowMove& move, int row) {
  if (move.distance > 0) return row > move.bottom - move.distance && row <= move.bottom;
  return row >= move.top && row < move.top - move.distance;
}

// For each distance, each run of rows that match the shown rows that far
// away is a candidate: the region is the run and the rows it leaves to be
// brought in. What stays to write is what differed in place outside the
// region, plus the brought-in rows whole.
std::optional<RowMove> best_row_move(const TerminalGrid& shown, const TerminalGrid& wanted,
                                     int move_cost) {
  // Running totals with a zero at index 0, so a region starting at row 1 can subtract the entry
  // for top - 1.
  std::array<int, kTerminalRows + 1> in_place_before{};  // differing cells above each row
  for (int row = 1; row <= kTerminalRows; ++row) {
    in_place_before[row] = in_place_before[row - 1] + differing_cells(shown, wanted, row);
  }
  const int in_place = in_place_before[kTerminalRows];
  if (in_place == 0) return std::nullopt;
  const RowHashes shown_hashes = row_hashes(shown);
  const RowHashes wanted_hashes = row_hashes(wanted);
  std::optional<RowMove> best;
  int best_cost = in_place;
  for (int distance = 1 - kTerminalRows; distance < kTerminalRows; ++distance) {
    if (distance == 0) continue;
    for (int row = 1; row <= kTerminalRows;) {
      if (!row_comes_from(shown, shown_hashes, wanted, wanted_hashes, row, distance)) {
        ++row;
        continue;
      }
      const int first = row;
      while (row <= kTerminalRows &&
             row_comes_from(shown, shown_hashes, wanted, wanted_hashes, row, distance)) {
        ++row;
      }
      const int last = row - 1;
      // A run of rows 5 to 8 at distance 2 gives the region 5 to 10; at distance -2 it gives 3 to
      // 8.
      const RowMove move = distance > 0 ? RowMove{first, last + distance, distance}
                                        : RowMove{first + distance, last, distance};
      const int region_in_place = in_place_before[move.bottom] - in_place_before[move.top - 1];
      const int cost =
          in_place - region_in_place + std::abs(distance) * kTerminalColumns + move_cost;
      // Strictly less, so a tie keeps writing in place or the candidate found earlier.
      if (cost < best_cost) {
        best_cost = cost;
        best = move;
      }
    }
  }
  return best;
}

void apply_row_move(TerminalGrid& grid, const RowMove& move) {
  const auto row_begin = [&](int row) {
    return grid.begin() + static_cast<std::ptrdiff_t>(row - 1) * kTerminalColumns;
  };
  // Source and target overlap when the distance is shorter than the rows kept, so moving up copies
  // from the front and moving down from the back; the other order would overwrite rows not yet
  // copied.
  if (move.distance > 0) {
    std::copy(row_begin(move.top + move.distance), row_begin(move.bottom + 1), row_begin(move.top));
  } else {
    std::copy_backward(row_begin(move.top), row_begin(move.bottom + 1 + move.distance),
                       row_begin(move.bottom + 1));
  }
}

}  // namespace platform
