// `unpack`: a screen written as ANSI art.
#include "platform/cell_attribute.h"
#include "platform/cp437.h"
#include "platform/terminal/terminal_palette.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/sauce_record.h"
#include "tools/vorne_issue/utf8_mark.h"

namespace vorne_issue {
namespace {

constexpr int kColumns = platform::kWideColumns;
constexpr int kRows = platform::kRows;

// Glyph bytes that art viewers or editors take as something else, and the
// glyph they are shown as where this tool's sequence is not understood.
struct LookAlike {
  std::uint8_t byte;
  std::uint8_t shown_as;
};
constexpr LookAlike kCp437LookAlikes[] = {
    {0x00, 0x20},  // blank
    {0x07, 0xF9},  // bullet
    {0x08, 0xDB},  // inverse bullet
    {0x09, 'o'},   // circle
    {0x0A, 0xDB},  // inverse circle
    {0x0D, 0x0E},  // note
    {0x1A, 0x10},  // arrow right
    {0x1B, 0x11},  // arrow left
};
// In UTF-8 every other byte has a character of its own.
constexpr LookAlike kUtf8LookAlikes[] = {{0x00, 0x20}};

std::string sgr(std::uint8_t attribute) {
  const platform::CellAttribute cell{attribute};
  std::string out = "\x1b[0";
  if (cell.foreground() & platform::kBrightColorBit) out += ";1";
  if (cell.blinks()) out += ";5";
  // ANSI numbers its colours with red and blue the other way round from the
  // PC; the same swap maps both ways (and leaves out the bright bit).
  out += ";3" + std::to_string(platform::ansi_color(cell.foreground()));
  out += ";4" + std::to_string(platform::ansi_color(cell.background()));
  return out + "m";
}

}  // namespace

std::optional<std::uint8_t> look_alike(std::uint8_t byte, ArtEncoding encoding) {
  const auto find = [&](const auto& table) -> std::optional<std::uint8_t> {
    for (const LookAlike& entry : table) {
      if (entry.byte == byte) return entry.shown_as;
    }
    return std::nullopt;
  };
  return encoding == ArtEncoding::kUtf8 ? find(kUtf8LookAlikes) : find(kCp437LookAlikes);
}

std::string unpack_art(const ScreenCells& cells, ArtEncoding encoding) {
  const bool utf8 = encoding == ArtEncoding::kUtf8;
  std::string out;
  int current = -1;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t cell = 2 * (static_cast<std::size_t>(row) * kColumns + column);
      const std::uint8_t character = cells[cell];
      const std::uint8_t attribute = cells[cell + 1];
      if (attribute != current) {
        out += sgr(attribute);
        current = attribute;
      }
      const std::optional<std::uint8_t> shown = look_alike(character, encoding);
      if (shown) {
        out += kGlyphSequenceStart;
        out += std::to_string(character);
        out += kGlyphSequenceEnd;
      }
      const std::uint8_t glyph = shown.value_or(character);
      if (utf8) {
        out += platform::cp437::to_utf8(glyph);
      } else {
        out += static_cast<char>(glyph);
      }
    }
    // A text line per row; code page 437 art wraps instead, as the editors
    // that save it expect.
    if (utf8) {
      out += "\x1b[0m\n";
      current = -1;
    }
  }
  if (utf8) return marked_as_utf8(out);
  out += "\x1b[0m";
  return out + sauce_for_screen(out.size());
}

}  // namespace vorne_issue
