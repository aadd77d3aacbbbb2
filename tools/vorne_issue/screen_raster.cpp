#include "tools/vorne_issue/screen_raster.h"

#include "platform/cell_attribute.h"

namespace vorne_issue {
namespace {

constexpr int kColumns = platform::kWideColumns;
constexpr int kRows = platform::kRows;
constexpr std::uint8_t kLeftmostPixel = 0x80;

}  // namespace

IndexedImage rasterize(const ScreenCells& cells, const std::array<Glyph, 256>& glyphs) {
  IndexedImage image;
  image.width = kColumns * kGlyphWidth;
  image.height = kRows * kGlyphHeight;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t cell = 2 * (static_cast<std::size_t>(row) * kColumns + column);
      const Glyph& glyph = glyphs[cells[cell]];
      const platform::CellAttribute attribute{cells[cell + 1]};
      const auto foreground = static_cast<std::uint8_t>(attribute.foreground());
      const auto background = static_cast<std::uint8_t>(attribute.background());
      for (int y = 0; y < kGlyphHeight; ++y) {
        std::uint8_t* out =
            &image.pixels[static_cast<std::size_t>(row * kGlyphHeight + y) * image.width +
                          column * kGlyphWidth];
        for (int x = 0; x < kGlyphWidth; ++x) {
          out[x] = (glyph[y] & (kLeftmostPixel >> x)) ? foreground : background;
        }
      }
    }
  }
  return image;
}

}  // namespace vorne_issue
