// Code page 437 and the sixteen VGA text colours, written out independently of
// the program so that the end-to-end tests judge its screen against the
// original character set rather than against its own tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cp437_reference {

inline constexpr int kGlyphsPerLine = 16;

// One line per high nibble. Byte 0x00 shows as a blank; 0xFF is a no-break space.
inline constexpr std::array<std::string_view, 16> kTable = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

namespace detail {

// Decodes one UTF-8 sequence starting at text[at]; returns its code point and
// advances at past it.
constexpr char32_t decode_utf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = 1;
  char32_t code = lead;
  if (lead >= 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    code = lead & 0x1F;
  }
  for (int i = 1; i < length; ++i) code = (code << 6) | (byte(at + i) & 0x3F);
  at += length;
  return code;
}

constexpr std::array<char32_t, 256> decode_table() {
  std::array<char32_t, 256> glyphs{};
  for (std::size_t line = 0; line < kTable.size(); ++line) {
    std::size_t at = 0;
    for (int column = 0; column < kGlyphsPerLine; ++column) {
      glyphs[line * kGlyphsPerLine + column] = decode_utf8(kTable[line], at);
    }
    if (at != kTable[line].size()) throw "a line of the table does not hold 16 glyphs";
  }
  return glyphs;
}

inline constexpr std::array<char32_t, 256> kGlyphs = decode_table();

}  // namespace detail

constexpr char32_t glyph(std::uint8_t byte) {
  return detail::kGlyphs[byte];
}

static_assert(glyph(0x00) == U' ');
static_assert(glyph(0x10) == U'\u25BA');
static_assert(glyph(0x11) == U'\u25C4');
static_assert(glyph(0x41) == U'A');
static_assert(glyph(0x7F) == U'\u2302');
static_assert(glyph(0xDB) == U'\u2588');
static_assert(glyph(0xFF) == U'\u00A0');

// The VGA text palette as 0xRRGGBB, indexed by the 4-bit colour number.
inline constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

inline constexpr std::uint8_t kForegroundMask = 0x0F;
inline constexpr int kBackgroundShift = 4;
inline constexpr std::uint8_t kBackgroundMask = 0x07;

constexpr std::uint32_t foreground_rgb(std::uint8_t attribute) {
  return kVgaPalette[attribute & kForegroundMask];
}

constexpr std::uint32_t background_rgb(std::uint8_t attribute) {
  return kVgaPalette[(attribute >> kBackgroundShift) & kBackgroundMask];
}

}  // namespace cp437_reference
