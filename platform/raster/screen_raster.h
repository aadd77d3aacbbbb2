// A screen drawn as pixels: 8x16 glyphs in the cells' colours, every pixel a
// colour number 0-15 of the PC palette. Blinking cells show their glyph in
// the visible phase and only their background in the hidden one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/raster/console_font.h"
#include "platform/video.h"

namespace platform {

// One blink: the visible phase for the first half, the hidden phase for the second.
inline constexpr int kBlinkPeriodMilliseconds = 1070;
inline constexpr int kBlinkPhaseMilliseconds = kBlinkPeriodMilliseconds / 2;

enum class BlinkPhase { kVisible, kHidden };

inline constexpr int kScreenPixelWidth = kWideColumns * kGlyphWidth;  // 640
inline constexpr int kScreenPixelHeight = kRows * kGlyphHeight;       // 400
inline constexpr int kRgbaBytesPerPixel = 4;

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row from the top
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The 80x25 cells of the display memory layout.
IndexedImage rasterize(const DisplayMemory& cells, const std::array<Glyph, 256>& glyphs,
                       BlinkPhase phase = BlinkPhase::kVisible);

// True when a cell's attribute has the blink bit: only then do the phases differ.
bool has_blinking_cells(const DisplayMemory& cells);

// Red, green, blue and an opaque alpha byte a pixel, in the PC palette.
std::vector<std::uint8_t> rgba_pixels(const IndexedImage& image);

}  // namespace platform
