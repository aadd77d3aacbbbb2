// Cases of art drawn by `pack`: the art, how it is read, and cells of the
// screen it must make, written from the rules of the art's tools.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/vorne_issue/ansi_art.h"

namespace vorne_issue {

// A note as a failing test shows it: line:column: text.
inline void PrintTo(const ArtNote& note, std::ostream* os) {
  *os << note.line << ':' << note.column << ": " << note.text;
}

}  // namespace vorne_issue

namespace pack_cases {

struct Expected {
  int row, column;  // 1-based
  std::uint8_t character, attribute;
};

struct DrawCase {
  std::string name;
  std::string art;
  std::vector<Expected> cells;
  vorne_issue::PackOptions options = {};
};

inline void PrintTo(const DrawCase& c, std::ostream* os) {
  *os << c.name;
}

inline void expect_cells(const vorne_issue::ScreenCells& cells,
                         const std::vector<Expected>& expected) {
  for (const Expected& cell : expected) {
    const std::size_t at = 2 * (static_cast<std::size_t>(cell.row - 1) * 80 + cell.column - 1);
    EXPECT_EQ(cells[at], cell.character) << cell.row << "," << cell.column;
    EXPECT_EQ(cells[at + 1], cell.attribute) << cell.row << "," << cell.column;
  }
}

}  // namespace pack_cases
