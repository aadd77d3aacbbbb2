// The 8x16 glyphs the pictures are drawn with: a Linux console font in PSF
// form (version 1 or 2) with its Unicode table, looked up by the code page
// 437 glyph of each cell byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One row a byte, top row first, the leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

struct PsfFont {
  int width = 0;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;  // each height rows of (width + 7) / 8 bytes
  // Each code point of the Unicode table with its glyph, by code point (in
  // the table's order where one stands for several glyphs).
  std::vector<std::pair<char32_t, std::size_t>> code_points;

  // The first glyph the table gives the code point.
  std::optional<std::size_t> glyph_of(char32_t code_point) const;
};

// Nothing when the bytes are not a PSF font.
std::optional<PsfFont> parse_psf(std::string_view bytes);

// The glyph of each cell byte: the font's glyph for its code page 437
// character; a font without a Unicode table is taken to be in code page 437
// order. Nothing unless the font is 8 wide and 16 high.
std::optional<std::array<Glyph, 256>> cp437_glyphs(const PsfFont& font);

// The glyphs of the font built in (from the console-data package), as the
// build took them from it with cp437_glyphs.
const std::array<Glyph, 256>& builtin_glyphs();

}  // namespace platform
