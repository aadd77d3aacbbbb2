#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Code page 437 as the PC shows it, sixteen glyphs a row: row n holds the
// bytes 0xn0..0xnF. Byte 0 and byte 0x20 are spaces; 0xFF is a no-break space.
const std::array<std::string_view, 16> kCodePage437 = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

// A plain UTF-8 reader for well-formed text.
std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) value = (value << 6) | (text[i + k] & 0x3F);
    result.push_back(value);
    i += length;
  }
  return result;
}

TEST(Cp437, EveryByteShowsItsGlyph) {
  for (int row = 0; row < 16; ++row) {
    const std::vector<char32_t> glyphs = code_points(kCodePage437[row]);
    ASSERT_EQ(glyphs.size(), 16u) << "row " << row;
    std::string utf8;
    for (int column = 0; column < 16; ++column) {
      const auto byte = static_cast<std::uint8_t>(row * 16 + column);
      EXPECT_EQ(platform::cp437::to_unicode(byte), glyphs[column]) << "byte " << int{byte};
      utf8 += platform::cp437::to_utf8(byte);
    }
    EXPECT_EQ(utf8, kCodePage437[row]) << "row " << row;
  }
}

TEST(Cp437, NoByteReachesTheTerminalAsAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    for (char c : platform::cp437::to_utf8(static_cast<std::uint8_t>(byte))) {
      const auto value = static_cast<unsigned char>(c);
      EXPECT_TRUE(value >= 0x20 && value != 0x7F) << "byte " << byte;
    }
  }
}

// A text of the PC quoted in a message: each byte its glyph, the whole
// code page in order, the bytes a terminal would take for controls too.
TEST(Cp437, ATextIsItsGlyphsInUtf8) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  std::string glyphs;
  for (std::string_view row : kCodePage437) glyphs += row;
  EXPECT_EQ(platform::cp437::text_to_utf8(every_byte), glyphs);
  EXPECT_EQ(platform::cp437::text_to_utf8("Galer\xA1"
                                          "a \x9B"
                                          "2J\x9D \x1B]0;x\x07"),
            "Galería ¢2J¥ ←]0;x•");
  EXPECT_EQ(platform::cp437::text_to_utf8(""), "");
}

TEST(Cp437, TypedCharactersMapBackToTheirBytes) {
  for (int byte = 0x20; byte <= 0x7E; ++byte) {
    EXPECT_EQ(platform::cp437::from_unicode(static_cast<char32_t>(byte)), byte);
  }
  // Every glyph of the upper half leads back to its own byte.
  for (int row = 8; row < 16; ++row) {
    const std::vector<char32_t> glyphs = code_points(kCodePage437[row]);
    for (int column = 0; column < 16; ++column) {
      EXPECT_EQ(platform::cp437::from_unicode(glyphs[column]), row * 16 + column)
          << "row " << row << " column " << column;
    }
  }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
  for (char32_t code_point : {U'\0', U'\x1B', U'\x7F', U'€', U'☺', U'⌂', U'←', U'Ā', U'😀'}) {
    EXPECT_EQ(platform::cp437::from_unicode(code_point), std::nullopt)
        << "U+" << std::hex << static_cast<unsigned>(code_point);
  }
}

}  // namespace
