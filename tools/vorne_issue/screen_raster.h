// A screen drawn as pixels: 8x16 glyphs in the cells' colours, every pixel a
// colour number 0-15 of the PC palette. Blinking cells are drawn in their
// visible phase.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/vorne_issue/console_font.h"
#include "tools/vorne_issue/image_file.h"

namespace vorne_issue {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row from the top
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

IndexedImage rasterize(const ScreenCells& cells, const std::array<Glyph, 256>& glyphs);

}  // namespace vorne_issue
