// A screen drawn as pixels: 8x16 glyphs in the cells' colours, as colour
// numbers 0-15 of the PC palette or as RGBA in its colours. Blinking cells
// show their glyph in the visible phase and only their background in the
// hidden one.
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
inline constexpr std::size_t kScreenPixels =
    static_cast<std::size_t>(kScreenPixelWidth) * kScreenPixelHeight;

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row from the top
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The 80x25 cells of the display memory layout.
IndexedImage rasterize(const DisplayMemory& cells, const std::array<Glyph, 256>& glyphs,
                       BlinkPhase phase = BlinkPhase::kVisible);

// The same in red, green, blue and an opaque alpha byte a pixel (four bytes
// in that order in memory), into kScreenPixels pixels at out.
void rasterize_rgba(const DisplayMemory& cells, const std::array<Glyph, 256>& glyphs,
                    BlinkPhase phase, std::uint32_t* out);

// True when a cell's attribute has the blink bit: only then do the phases differ.
bool has_blinking_cells(const DisplayMemory& cells);

}  // namespace platform
