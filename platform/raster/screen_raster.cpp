#include "platform/raster/screen_raster.h"

#include <cstring>

#include "platform/cell_attribute.h"
#include "platform/pc_palette.h"

namespace platform {
namespace {

constexpr std::uint8_t kLeftmostPixel = 0x80;
constexpr std::uint8_t kOpaque = 0xFF;

template <typename Pixel>
using Palette = std::array<Pixel, kPcColorCount>;

// The eight pixels of a glyph row, as one value of eight lanes, so that a
// row is drawn in a few operations (in the web build, with WebAssembly's
// vector instructions).
template <typename Pixel>
struct EightPixelsOf;
template <>
struct EightPixelsOf<std::uint8_t> {
  using Type = std::uint8_t __attribute__((vector_size(kGlyphWidth)));
};
template <>
struct EightPixelsOf<std::uint32_t> {
  using Type = std::uint32_t __attribute__((vector_size(kGlyphWidth * sizeof(std::uint32_t))));
};
template <typename Pixel>
using EightPixels = typename EightPixelsOf<Pixel>::Type;

// For each glyph row byte, the lanes of its set bits all ones.
template <typename Pixel>
const std::array<EightPixels<Pixel>, 256>& row_masks() {
  static const std::array<EightPixels<Pixel>, 256> masks = [] {
    std::array<EightPixels<Pixel>, 256> result{};
    for (int bits = 0; bits < 256; ++bits) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        result[bits][x] = (bits & (kLeftmostPixel >> x)) ? static_cast<Pixel>(~Pixel{0}) : Pixel{0};
      }
    }
    return result;
  }();
  return masks;
}

CellAttribute attribute_of(const DisplayMemory& cells, std::size_t cell) {
  return CellAttribute{cells[cell + 1]};
}

// Every pixel of the screen, as the palette's entry for its colour number.
template <typename Pixel>
void draw(const DisplayMemory& cells, const std::array<Glyph, 256>& glyphs, BlinkPhase phase,
          const Palette<Pixel>& palette, Pixel* out) {
  const std::array<EightPixels<Pixel>, 256>& masks = row_masks<Pixel>();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kWideColumns; ++column) {
      const std::size_t cell = 2 * (static_cast<std::size_t>(row) * kWideColumns + column);
      const Glyph& glyph = glyphs[cells[cell]];
      const CellAttribute attribute = attribute_of(cells, cell);
      const Pixel background = palette[attribute.background()];
      const bool hidden = phase == BlinkPhase::kHidden && attribute.blinks();
      const Pixel foreground = hidden ? background : palette[attribute.foreground()];
      const EightPixels<Pixel> foregrounds = EightPixels<Pixel>{} + foreground;
      const EightPixels<Pixel> backgrounds = EightPixels<Pixel>{} + background;
      Pixel* at = out + static_cast<std::size_t>(row * kGlyphHeight) * kScreenPixelWidth +
                  column * kGlyphWidth;
      for (int y = 0; y < kGlyphHeight; ++y, at += kScreenPixelWidth) {
        const EightPixels<Pixel> mask = masks[glyph[y]];
        const EightPixels<Pixel> pixels = (mask & foregrounds) | (~mask & backgrounds);
        std::memcpy(at, &pixels, sizeof pixels);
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
