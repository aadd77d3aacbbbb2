// The screen raster's two blink phases and its RGBA form, against the font's
// glyphs and the VGA palette.
#include "platform/raster/screen_raster.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/terminal_palette.h"

namespace {

using platform::BlinkPhase;
using platform::DisplayMemory;

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

struct Placed {
  int row, column;  // 0-based
  std::uint8_t character, attribute;
};

DisplayMemory screen_with(std::initializer_list<Placed> cells) {
  DisplayMemory memory{};
  for (std::size_t k = 0; k < memory.size(); k += 2) {
    memory[k] = ' ';
    memory[k + 1] = 0x07;
  }
  for (const Placed& cell : cells) {
    const std::size_t at = 2 * (static_cast<std::size_t>(cell.row) * 80 + cell.column);
    memory[at] = cell.character;
    memory[at + 1] = cell.attribute;
  }
  return memory;
}

// Colour numbers of one cell's pixels, row by row.
std::array<std::uint8_t, kCellWidth * kCellHeight> cell_pixels(const platform::IndexedImage& image,
                                                               int row, int column) {
  std::array<std::uint8_t, kCellWidth * kCellHeight> pixels{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      pixels[y * kCellWidth + x] = image.at(column * kCellWidth + x, row * kCellHeight + y);
    }
  }
  return pixels;
}

TEST(ScreenRaster, HiddenPhaseLeavesBlinkingCellsTheirBackgroundOnly) {
  // A blinking full block, yellow on blue; beside it the same without blink.
  const DisplayMemory memory = screen_with({{3, 10, 0xDB, 0x9E}, {3, 11, 0xDB, 0x1E}});
  const auto& glyphs = platform::builtin_glyphs();
  const platform::IndexedImage visible = platform::rasterize(memory, glyphs, BlinkPhase::kVisible);
  const platform::IndexedImage hidden = platform::rasterize(memory, glyphs, BlinkPhase::kHidden);
  for (std::uint8_t number : cell_pixels(visible, 3, 10)) EXPECT_EQ(number, 14);
  for (std::uint8_t number : cell_pixels(hidden, 3, 10)) EXPECT_EQ(number, 1);
  EXPECT_EQ(cell_pixels(hidden, 3, 11), cell_pixels(visible, 3, 11));
  // Everything but the blinking cell is the same in both phases.
  int differing = 0;
  for (std::size_t k = 0; k < visible.pixels.size(); ++k) {
    differing += visible.pixels[k] != hidden.pixels[k];
  }
  EXPECT_EQ(differing, kCellWidth * kCellHeight);
}

TEST(ScreenRaster, OnlyTheBlinkBitMakesAScreenBlink) {
  EXPECT_FALSE(platform::has_blinking_cells(screen_with({{0, 0, 'A', 0x7F}})));
  EXPECT_TRUE(platform::has_blinking_cells(screen_with({{24, 79, ' ', 0x80}})));
}

TEST(ScreenRaster, RgbaPixelsAreTheVgaColoursOpaqueInBothPhases) {
  // A blinking full block, light red on cyan, at the top left, and a space after it.
  const DisplayMemory memory = screen_with({{0, 0, 0xDB, 0xBC}, {0, 1, ' ', 0x3C}});
  std::vector<std::uint32_t> visible(640 * 400), hidden(640 * 400);
  platform::rasterize_rgba(memory, platform::builtin_glyphs(), BlinkPhase::kVisible,
                           visible.data());
  platform::rasterize_rgba(memory, platform::builtin_glyphs(), BlinkPhase::kHidden, hidden.data());
  const auto pixel = [](const std::vector<std::uint32_t>& image, int x, int y) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &image[static_cast<std::size_t>(y) * 640 + x], 4);
    return std::array<int, 4>{bytes[0], bytes[1], bytes[2], bytes[3]};
  };
  constexpr std::array<int, 4> kLightRed = {0xFF, 0x55, 0x55, 0xFF};
  constexpr std::array<int, 4> kCyan = {0x00, 0xAA, 0xAA, 0xFF};
  constexpr std::array<int, 4> kBlack = {0x00, 0x00, 0x00, 0xFF};
  EXPECT_EQ(pixel(visible, 0, 0), kLightRed);
  EXPECT_EQ(pixel(visible, 7, 15), kLightRed);
  EXPECT_EQ(pixel(hidden, 0, 0), kCyan);
  EXPECT_EQ(pixel(hidden, 7, 15), kCyan);
  EXPECT_EQ(pixel(visible, 8, 0), kCyan);
  EXPECT_EQ(pixel(visible, 639, 399), kBlack);
  // The colour numbers and the RGBA pixels are one drawing.
  const platform::IndexedImage numbers =
      platform::rasterize(memory, platform::builtin_glyphs(), BlinkPhase::kHidden);
  for (int y = 0; y < 400; y += 7) {
    for (int x = 0; x < 640; x += 3) {
      const platform::Rgb rgb = platform::pc_color(numbers.at(x, y));
      EXPECT_EQ(pixel(hidden, x, y), (std::array<int, 4>{rgb.red, rgb.green, rgb.blue, 0xFF}));
    }
  }
}

}  // namespace
