#include "platform/raster/screen_raster.h"

#include "platform/cell_attribute.h"
#include "platform/terminal_palette.h"

namespace platform {
namespace {

constexpr std::uint8_t kLeftmostPixel = 0x80;
constexpr std::uint8_t kOpaque = 0xFF;

CellAttribute attribute_of(const DisplayMemory& cells, std::size_t cell) {
  return CellAttribute{cells[cell + 1]};
}

}  // namespace

IndexedImage rasterize(const DisplayMemory& cells, const std::array<Glyph, 256>& glyphs,
                       BlinkPhase phase) {
  IndexedImage image;
  image.width = kScreenPixelWidth;
  image.height = kScreenPixelHeight;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kWideColumns; ++column) {
      const std::size_t cell = 2 * (static_cast<std::size_t>(row) * kWideColumns + column);
      const Glyph& glyph = glyphs[cells[cell]];
      const CellAttribute attribute = attribute_of(cells, cell);
      const auto background = static_cast<std::uint8_t>(attribute.background());
      const bool hidden = phase == BlinkPhase::kHidden && attribute.blinks();
      const auto foreground =
          hidden ? background : static_cast<std::uint8_t>(attribute.foreground());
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

bool has_blinking_cells(const DisplayMemory& cells) {
  for (std::size_t cell = 0; cell < cells.size(); cell += 2) {
    if (attribute_of(cells, cell).blinks()) return true;
  }
  return false;
}

std::vector<std::uint8_t> rgba_pixels(const IndexedImage& image) {
  std::array<Rgb, kPcColorCount> palette{};
  for (int number = 0; number < kPcColorCount; ++number) palette[number] = pc_color(number);
  std::vector<std::uint8_t> out(image.pixels.size() * kRgbaBytesPerPixel);
  std::uint8_t* at = out.data();
  for (std::uint8_t number : image.pixels) {
    const Rgb& rgb = palette[number];
    *at++ = rgb.red;
    *at++ = rgb.green;
    *at++ = rgb.blue;
    *at++ = kOpaque;
  }
  return out;
}

}  // namespace platform
