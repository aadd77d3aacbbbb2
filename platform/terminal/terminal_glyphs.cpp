#include "platform/terminal/terminal_glyphs.h"

#include <array>
#include <optional>
#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr int kByteValues = 256;
constexpr int kGlyphsPerRow = 16;
constexpr char32_t kFirstAscii = 0x20;
constexpr char32_t kLastAscii = 0x7E;
constexpr char32_t kFirstLatin1Glyph = 0xA0;
constexpr char32_t kLastLatin1Glyph = 0xFF;

// The DEC line-drawing set: the glyph each byte stands for while it is chosen.
struct LineDrawing {
  char32_t glyph;
  char byte;
};
constexpr LineDrawing kLineDrawing[] = {
    {U'◆', '`'}, {U'▒', 'a'}, {U'°', 'f'}, {U'±', 'g'}, {U'┘', 'j'}, {U'┐', 'k'}, {U'┌', 'l'},
    {U'└', 'm'}, {U'┼', 'n'}, {U'⎺', 'o'}, {U'⎻', 'p'}, {U'─', 'q'}, {U'⎼', 'r'}, {U'⎽', 's'},
    {U'├', 't'}, {U'┤', 'u'}, {U'┴', 'v'}, {U'┬', 'w'}, {U'│', 'x'}, {U'≤', 'y'}, {U'≥', 'z'},
    {U'π', '{'}, {U'≠', '|'}, {U'£', '}'}, {U'·', '~'},
};

// What each byte looks like in ASCII and line drawing, sixteen a row as in
// the code page; the bytes below are drawn in reverse video besides.
constexpr std::array<std::u32string_view, kByteValues / kGlyphsPerRow> kLookAlikes = {
    U" oo*◆**··ooo+dd*", U"><|!PS_|^v><└-^v",  U" !\"#$%&'()*+,-./", U"0123456789:;<=>?",
    U"@ABCDEFGHIJKLMNO", U"PQRSTUVWXYZ[\\]^_", U"`abcdefghijklmno",  U"pqrstuvwxyz{|}~^",
    U"CueaaaaceeeiiiAA", U"EaAooouuyOUc£YPf",  U"aiounNao?┌┐//!<>",  U"▒▒▒│┤┤┤┐┐┤│┐┘┘┘┐",
    U"└┴┬├─┼├├└┌┴┬├─┼┴", U"┴┬┬└└┌┌┼┼┘┌ ⎽││⎺",  U"aBGπEsutOOOd8oen",  U"=±≥≤||/~°··vn2◆ ",
};
constexpr bool rows_are_full() {
  for (std::u32string_view row : kLookAlikes) {
    if (row.size() != kGlyphsPerRow) return false;
  }
  return true;
}
static_assert(rows_are_full());
// ◘ and ◙ as a reversed dot and ring, the full block as a blank in its colour.
constexpr std::uint8_t kDrawnReversed[] = {0x08, 0x0A, 0xDB};

struct Encoded {
  std::string bytes;
  bool line_drawing = false;
};

// A glyph as the character set can send it, if it can.
std::optional<Encoded> encode(char32_t glyph, TerminalCharset charset) {
  if (glyph >= kFirstAscii && glyph <= kLastAscii) {
    return Encoded{std::string(1, static_cast<char>(glyph))};
  }
  if (charset == TerminalCharset::kLatin1 && glyph >= kFirstLatin1Glyph &&
      glyph <= kLastLatin1Glyph) {
    return Encoded{std::string(1, static_cast<char>(glyph))};
  }
  for (const LineDrawing& entry : kLineDrawing) {
    if (entry.glyph == glyph) return Encoded{std::string(1, entry.byte), true};
  }
  return std::nullopt;
}

bool drawn_reversed(std::uint8_t byte) {
  for (std::uint8_t reversed : kDrawnReversed) {
    if (reversed == byte) return true;
  }
  return false;
}

struct StoredGlyph {
  std::string bytes;
  bool line_drawing = false;
  bool reverse = false;
};

std::array<StoredGlyph, kByteValues> glyphs_for(TerminalCharset charset) {
  std::array<StoredGlyph, kByteValues> glyphs;
  for (int value = 0; value < kByteValues; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    if (std::optional<Encoded> own = encode(cp437::to_unicode(byte), charset)) {
      glyphs[value] = {own->bytes, own->line_drawing, false};
      continue;
    }
    const char32_t look_alike = kLookAlikes[value / kGlyphsPerRow][value % kGlyphsPerRow];
    const Encoded shown = encode(look_alike, charset).value_or(Encoded{"?"});
    glyphs[value] = {shown.bytes, shown.line_drawing, drawn_reversed(byte)};
  }
  return glyphs;
}

const std::array<StoredGlyph, kByteValues>& glyphs(TerminalCharset charset) {
  static const std::array<StoredGlyph, kByteValues> latin1 = glyphs_for(TerminalCharset::kLatin1);
  static const std::array<StoredGlyph, kByteValues> ascii = glyphs_for(TerminalCharset::kAscii);
  return charset == TerminalCharset::kLatin1 ? latin1 : ascii;
}

}  // namespace

TerminalGlyph terminal_glyph(std::uint8_t byte, TerminalCharset charset) {
  if (charset == TerminalCharset::kUtf8) return TerminalGlyph{cp437::to_utf8(byte)};
  const StoredGlyph& glyph = glyphs(charset)[byte];
  return TerminalGlyph{glyph.bytes, glyph.line_drawing, glyph.reverse};
}

}  // namespace platform
