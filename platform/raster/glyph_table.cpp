// Run by the build: prints the C++ source of builtin_glyphs(), the glyph of
// each cell byte taken from the console font built in, so that a program
// that draws screens starts with its glyphs at hand.
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/raster/console_font.h"
#include "platform/raster/console_font_data.h"

int main() {
  const std::string_view bytes(reinterpret_cast<const char*>(platform::kBuiltinFontPsf),
                               platform::kBuiltinFontPsfSize);
  const std::optional<platform::PsfFont> font = platform::parse_psf(bytes);
  const auto glyphs = font ? platform::cp437_glyphs(*font) : std::nullopt;
  if (!glyphs) {
    std::fputs("glyph_table: the built-in font is no 8x16 PSF font\n", stderr);
    return 1;
  }
  std::puts("// Made by the build from the console font: do not edit.");
  std::puts("#include \"platform/raster/console_font.h\"\n");
  std::puts("namespace platform {\n");
  std::puts("const std::array<Glyph, 256>& builtin_glyphs() {");
  std::puts("  // clang-format off");
  std::puts("  static constexpr std::array<Glyph, 256> kGlyphs = {{");
  for (const platform::Glyph& glyph : *glyphs) {
    std::fputs("      {{", stdout);
    for (const std::uint8_t row : glyph) std::printf("0x%02X,", row);
    std::puts("}},");
  }
  std::puts("  }};");
  std::puts("  // clang-format on");
  std::puts("  return kGlyphs;");
  std::puts("}\n");
  std::puts("}  // namespace platform");
  return 0;
}
