// The console font: PSF files of both versions read with their Unicode
// tables, and the glyph of every code page 437 byte found by its character.
#include "platform/raster/console_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "platform/cp437.h"
#include "platform/raster/console_font_data.h"

namespace {

using platform::Glyph;
using platform::parse_psf;

constexpr int kHeight = 16;

// Glyph n of a made-up font: every row the byte n.
std::string glyph_rows(int n) {
  return std::string(kHeight, static_cast<char>(n));
}

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, unsigned value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// 256 glyphs; glyph 5 stands for U+2588 and U+2589, then for a sequence
// (which is no character of its own); glyph 7 for 'A'.
std::string psf1_font() {
  std::string font = {'\x36', '\x04', '\x02', static_cast<char>(kHeight)};
  for (int n = 0; n < 256; ++n) font += glyph_rows(n);
  for (int n = 0; n < 256; ++n) {
    if (n == 5) {
      put16(font, 0x2588);
      put16(font, 0x2589);
      put16(font, 0xFFFE);
      put16(font, 0x0041);
      put16(font, 0x0301);
    }
    if (n == 7) put16(font, 'A');
    put16(font, 0xFFFF);
  }
  return font;
}

// Glyph 5 stands for U+2588, then for a sequence; glyph 7 for 'A'; a glyph
// given an entry of its own for what that entry holds.
std::string psf2_font(bool with_table, int extra_glyph = -1, std::string_view extra_entry = "") {
  std::string font = "\x72\xB5\x4A\x86";
  for (unsigned field : {0u, 32u, with_table ? 1u : 0u, 256u, 16u, 16u, 8u}) put32(font, field);
  for (int n = 0; n < 256; ++n) font += glyph_rows(n);
  if (with_table) {
    for (int n = 0; n < 256; ++n) {
      if (n == extra_glyph) font += extra_entry;
      if (n == 5)
        font +=
            "\xE2\x96\x88\xFE"
            "A\xCC\x81";  // U+2588, then a sequence
      if (n == 7) font += "A";
      font += '\xFF';
    }
  }
  return font;
}

TEST(ConsoleFont, BothVersionsAreReadWithTheirUnicodeTables) {
  for (const std::string& bytes : {psf1_font(), psf2_font(true)}) {
    const auto font = parse_psf(bytes);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->width, 8);
    EXPECT_EQ(font->height, kHeight);
    ASSERT_EQ(font->glyphs.size(), 256u);
    EXPECT_EQ(font->glyphs[200][3], 200);
    EXPECT_EQ(font->glyph_of(0x2588), 5u);
    EXPECT_EQ(font->glyph_of('A'), 7u);  // not glyph 5, whose 'A' is in a sequence
    EXPECT_FALSE(font->glyph_of(0x0301));
  }
}

// An overlong 'A' (C1 81), a surrogate (ED A0 80), a stray continuation byte
// and a lead byte cut short by the list's end: none is a character.
TEST(ConsoleFont, BytesThatAreNoUtf8StandForNothing) {
  const auto font = parse_psf(psf2_font(true, 3, "\xC1\x81\xED\xA0\x80\x80\xE2\x96"));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->glyph_of('A'), 7u);
  EXPECT_EQ(font->glyph_of(0x2588), 5u);
  for (const auto& [code_point, glyph] : font->code_points) {
    EXPECT_NE(glyph, 3u) << std::hex << static_cast<unsigned>(code_point);
  }
}

TEST(ConsoleFont, CellBytesTakeTheGlyphOfTheirCharacter) {
  const auto glyphs = platform::cp437_glyphs(*parse_psf(psf1_font()));
  ASSERT_TRUE(glyphs);
  EXPECT_EQ((*glyphs)[0xDB][0], 5);  // full block
  EXPECT_EQ((*glyphs)['A'][0], 7);
  // A character the font lacks is drawn as its question mark, which it lacks too: blank.
  EXPECT_EQ((*glyphs)['B'], Glyph{});
}

TEST(ConsoleFont, AFontWithoutTableIsInCodePageOrder) {
  const auto glyphs = platform::cp437_glyphs(*parse_psf(psf2_font(false)));
  ASSERT_TRUE(glyphs);
  EXPECT_EQ((*glyphs)[0xB1][kHeight - 1], 0xB1);
}

TEST(ConsoleFont, OtherDataIsNoFont) {
  EXPECT_FALSE(parse_psf(""));
  EXPECT_FALSE(parse_psf("\x36\x04\x02"));
  EXPECT_FALSE(parse_psf(psf1_font().substr(0, 1000)));
  EXPECT_FALSE(parse_psf("hello, world"));
  std::string wide = psf2_font(false);
  wide[28] = 9;  // nine pixels wide: two bytes a row, which the sizes do not say
  EXPECT_FALSE(parse_psf(wide));
}

std::string gunzip(const char* path) {
  gzFile file = gzopen(path, "rb");
  std::string bytes;
  char chunk[4096];
  for (int got; (got = gzread(file, chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
  gzclose(file);
  return bytes;
}

TEST(ConsoleFont, TheBuiltInFontIsTheConsoleFontWithEveryGlyph) {
  const std::string installed = gunzip(VORNE_ISSUE_FONT);
  const std::string built_in(reinterpret_cast<const char*>(platform::kBuiltinFontPsf),
                             platform::kBuiltinFontPsfSize);
  EXPECT_EQ(built_in, installed);
  const auto font = parse_psf(installed);
  ASSERT_TRUE(font);
  const auto& glyphs = platform::builtin_glyphs();
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = platform::cp437::to_unicode(static_cast<std::uint8_t>(byte));
    ASSERT_TRUE(font->glyph_of(character)) << byte;
    const auto& rows = font->glyphs[*font->glyph_of(character)];
    for (int row = 0; row < kHeight; ++row) EXPECT_EQ(glyphs[byte][row], rows[row]) << byte;
  }
}

TEST(ConsoleFont, BlockGlyphsHaveTheirShapes) {
  const auto& glyphs = platform::builtin_glyphs();
  for (int row = 0; row < kHeight; ++row) {
    EXPECT_EQ(glyphs[0xDB][row], 0xFF) << row;  // full block
    EXPECT_EQ(glyphs[0xDD][row], 0xF0) << row;  // left half
    EXPECT_EQ(glyphs[0xDE][row], 0x0F) << row;  // right half
    EXPECT_EQ(glyphs[' '][row], 0x00) << row;
    EXPECT_EQ(glyphs[0x00][row], 0x00) << row;  // shown as a blank
  }
  EXPECT_EQ(glyphs[0xDC][0], 0x00);  // lower half: bottom row on, top row off
  EXPECT_EQ(glyphs[0xDC][kHeight - 1], 0xFF);
  EXPECT_EQ(glyphs[0xDF][0], 0xFF);  // upper half
  EXPECT_EQ(glyphs[0xDF][kHeight - 1], 0x00);
}

}  // namespace
