#include "platform/raster/screen_raster.h"

#include <cstring>

#include "platform/cell_attribute.h"
#include "platform/terminal_palette.h"

namespace platform {
namespace {

constexpr std::uint8_t kLeftmostPixel = 0x80;
constexpr std::uint8_t kOpaque = 0xFF;

template <typename Pixel>
using Palette = std::array<Pixel, kPcColorCount>;

CellAttribute attribute_of(const DisplayMemory& cells, std::size_t cell) {
  return CellAttribute{cells[cell + 1]};
}

// Every pixel of the screen, as the palette's entry for its colour number.
template <typename Pixel>
void draw(const DisplayMemory& cells, const std::array<Glyph, 256>& glyphs, BlinkPhase phase,
          const Palette<Pixel>& palette, Pixel* out) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kWideColumns; ++column) {
      const std::size_t cell = 2 * (static_cast<std::size_t>(row) * kWideColumns + column);
      const Glyph& glyph = glyphs[cells[cell]];
      const CellAttribute attribute = attribute_of(cells, cell);
      const Pixel background = palette[attribute.background()];
      const bool hidden = phase == BlinkPhase::kHidden && attribute.blinks();
      const Pixel foreground = hidden ? background : palette[attribute.foreground()];
      Pixel* at = out + static_cast<std::size_t>(row * kGlyphHeight) * kScreenPixelWidth +
                  column * kGlyphWidth;
      for (int y = 0; y < kGlyphHeight; ++y, at += kScreenPixelWidth) {
        for (int x = 0; x < kGlyphWidth; ++x) {
          at[x] = (glyph[y] & (kLeftmostPixel >> x)) ? foreground : background;
        }
      }
    }
  }
}

Palette<std::uint8_t> colour_numbers() {
  Palette<std::uint8_t> numbers{};
  for (int number = 0; number < kPcColorCount; ++number) {
    numbers[number] = static_cast<std::uint8_t>(number);
  }
  return numbers;
}

Palette<std::uint32_t> rgba_colours() {
  Palette<std::uint32_t> colours{};
  for (int number = 0; number < kPcColorCount; ++number) {
    const Rgb rgb = pc_color(number);
    const std::uint8_t bytes[] = {rgb.red, rgb.green, rgb.blue, kOpaque};
    std::memcpy(&colours[number], bytes, sizeof bytes);
  }
  return colours;
}

}  // namespace

IndexedImage rasterize(const DisplayMemory& cells, const std::array<Glyph, 256>& glyphs,
                       BlinkPhase phase) {
  static const Palette<std::uint8_t> numbers = colour_numbers();
  IndexedImage image;
  image.width = kScreenPixelWidth;
  image.height = kScreenPixelHeight;
  image.pixels.resize(kScreenPixels);
  draw(cells, glyphs, phase, numbers, image.pixels.data());
  return image;
}

void rasterize_rgba(const DisplayMemory& cells, const std::array<Glyph, 256>& glyphs,
                    BlinkPhase phase, std::uint32_t* out) {
  static const Palette<std::uint32_t> colours = rgba_colours();
  draw(cells, glyphs, phase, colours, out);
}

bool has_blinking_cells(const DisplayMemory& cells) {
  for (std::size_t cell = 0; cell < cells.size(); cell += 2) {
    if (attribute_of(cells, cell).blinks()) return true;
  }
  return false;
}

}  // namespace platform
