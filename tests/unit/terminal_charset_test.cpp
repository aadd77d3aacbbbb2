// The character set the screen is drawn in, and what each cell byte becomes
// in it: the code page's glyph, a Latin-1 letter, or an ASCII or
// line-drawing look-alike; never a byte the terminal takes as a control.
#include "platform/terminal/terminal_charset.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_screen_writer.h"
#include "tiny_terminal.h"

namespace {

using platform::TerminalCharset;
using tiny_terminal::TinyTerminal;

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr TerminalCharset kEightBitSets[] = {TerminalCharset::kAscii, TerminalCharset::kLatin1};

TEST(TerminalCharset, NamesOfTheLocalesCharacterSets) {
  const std::vector<std::pair<std::string_view, TerminalCharset>> cases = {
      {"UTF-8", TerminalCharset::kUtf8},
      {"utf8", TerminalCharset::kUtf8},
      {"ISO-8859-1", TerminalCharset::kLatin1},
      {"iso88591", TerminalCharset::kLatin1},
      {"ISO_8859-1", TerminalCharset::kLatin1},
      {"ANSI_X3.4-1968", TerminalCharset::kAscii},
      {"ISO-8859-15", TerminalCharset::kAscii},
      {"KOI8-R", TerminalCharset::kAscii},
      {"", TerminalCharset::kAscii},
  };
  for (const auto& [name, charset] : cases) {
    EXPECT_EQ(platform::charset_named(name), charset) << name;
  }
}

// Sets environment variables for one test and puts them back afterwards.
class Environment {
 public:
  void set(const char* name, const char* value) {
    const char* before = getenv(name);
    saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first, it->second->c_str(), 1);
      } else {
        unsetenv(it->first);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(TerminalCharset, FollowsTheLocaleUnlessUtf8IsForced) {
  struct Case {
    const char* lc_all;
    const char* lang;
    const char* force;
    TerminalCharset expected;
  };
  for (const Case& c : {
           Case{"C", nullptr, nullptr, TerminalCharset::kAscii},
           Case{"POSIX", nullptr, nullptr, TerminalCharset::kAscii},
           Case{"C.UTF-8", nullptr, nullptr, TerminalCharset::kUtf8},
           Case{nullptr, "C.UTF-8", nullptr, TerminalCharset::kUtf8},
           Case{nullptr, nullptr, nullptr, TerminalCharset::kAscii},
           // Named but not installed: the name tells the character set.
           Case{nullptr, "xx_YY.ISO-8859-1@euro", nullptr, TerminalCharset::kLatin1},
           Case{"xx_YY.UTF-8", nullptr, nullptr, TerminalCharset::kUtf8},
           Case{"C", nullptr, "1", TerminalCharset::kUtf8},
           Case{"C", nullptr, "0", TerminalCharset::kAscii},
       }) {
    Environment environment;
    environment.set("LC_ALL", c.lc_all);
    environment.set("LC_CTYPE", nullptr);
    environment.set("LANG", c.lang);
    environment.set(platform::kForceUtf8Setting, c.force);
    EXPECT_EQ(platform::charset_from_environment(), c.expected)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lang ? c.lang : "-") << " "
        << (c.force ? c.force : "-");
  }
}

bool is_control(unsigned char byte, TerminalCharset charset) {
  return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0) ||
         (charset == TerminalCharset::kAscii && byte >= 0x80);
}

TEST(TerminalGlyphs, EightBitSetsGetOneShowableByteACell) {
  for (TerminalCharset charset : kEightBitSets) {
    for (int value = 0; value < 256; ++value) {
      const platform::TerminalGlyph glyph =
          platform::terminal_glyph(static_cast<std::uint8_t>(value), charset);
      ASSERT_EQ(glyph.bytes.size(), 1u) << value;
      const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
      EXPECT_FALSE(is_control(byte, charset)) << value << " gives " << int{byte};
      if (glyph.line_drawing) {
        EXPECT_TRUE(byte >= 0x60 && byte <= 0x7E) << value << " gives " << int{byte};
      }
    }
  }
}

TEST(TerminalGlyphs, LookAlikesForWhatTheSetLacks) {
  struct Case {
    std::uint8_t byte;
    TerminalCharset charset;
    std::string_view bytes;
    bool line_drawing;
    bool reverse;
  };
  constexpr auto kAscii = TerminalCharset::kAscii;
  constexpr auto kLatin1 = TerminalCharset::kLatin1;
  for (const Case& c : {
           Case{'A', kAscii, "A", false, false},
           Case{0x00, kAscii, " ", false, false},
           Case{0xC4, kAscii, "q", true, false},   // ─
           Case{0xCD, kLatin1, "q", true, false},  // ═ as its single line
           Case{0xC9, kAscii, "l", true, false},   // ╔
           Case{0xBA, kAscii, "x", true, false},   // ║
           Case{0xB1, kAscii, "a", true, false},   // ▒
           Case{0xDB, kAscii, " ", false, true},   // █ a blank in its colour
           Case{0xDC, kAscii, "s", true, false},   // ▄ a line at the bottom
           Case{0xDF, kLatin1, "o", true, false},  // ▀ a line at the top
           Case{0x82, kAscii, "e", false, false},  // é
           Case{0x82, kLatin1, "\xE9", false, false},
           Case{0xF8, kAscii, "f", true, false},  // °
           Case{0xF8, kLatin1, "\xB0", false, false},
           Case{0x9C, kAscii, "}", true, false},  // £
           Case{0x9C, kLatin1, "\xA3", false, false},
           Case{0xFF, kAscii, " ", false, false},  // no-break space
           Case{0xFF, kLatin1, "\xA0", false, false},
           Case{0x7F, kAscii, "^", false, false},  // ⌂
           Case{0x1B, kAscii, "<", false, false},  // ←
           Case{0x07, kAscii, "~", true, false},   // • a centred dot
           Case{0xE3, kLatin1, "{", true, false},  // π
       }) {
    const platform::TerminalGlyph glyph = platform::terminal_glyph(c.byte, c.charset);
    EXPECT_EQ(glyph.bytes, c.bytes) << int{c.byte};
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << int{c.byte};
    EXPECT_EQ(glyph.reverse, c.reverse) << int{c.byte};
  }
}

TEST(TerminalGlyphs, Utf8SendsTheCodePagesOwnGlyphs) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    const platform::TerminalGlyph glyph = platform::terminal_glyph(byte, TerminalCharset::kUtf8);
    EXPECT_EQ(glyph.bytes, platform::cp437::to_utf8(byte)) << value;
    EXPECT_FALSE(glyph.line_drawing || glyph.reverse) << value;
  }
}

using Memory = std::array<std::uint8_t, platform::kDisplayMemoryBytes>;

// What an 8-bit terminal shows for a glyph the writer sends.
char32_t shown(const platform::TerminalGlyph& glyph) {
  const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
  if (glyph.line_drawing) return tiny_terminal::kLineDrawingFrom60[byte - 0x60];
  return byte;
}

// The writer keeps track of the character set it chose: glyphs written to
// fill a short gap, or after a move, are never read in the other set.
TEST(TerminalScreenWriterCharset, RandomChangesShowTheirGlyphsInEveryEightBitSet) {
  for (TerminalCharset charset : kEightBitSets) {
    std::mt19937 random(1994);
    platform::TerminalScreenWriter writer(platform::ColorMode::k256, charset);
    Memory memory{};
    TinyTerminal terminal(kRows, kColumns, TinyTerminal::Encoding::kLatin1);
    for (int round = 0; round < 40; ++round) {
      for (int k = 0; k < 80; ++k) {
        const auto cell = std::uniform_int_distribution<int>(0, kRows * kColumns - 1)(random);
        memory[2 * cell] = static_cast<std::uint8_t>(random());
        memory[2 * cell + 1] = static_cast<std::uint8_t>(random() % 2 == 0 ? 0x07 : 0x1E);
      }
      const std::string out = writer.update(platform::grid_from_display(memory, kColumns));
      for (char byte : out) {
        ASSERT_FALSE(charset == TerminalCharset::kAscii &&
                     static_cast<unsigned char>(byte) >= 0x80);
      }
      terminal.feed(out);
      ASSERT_EQ(terminal.errors(), "");
      for (int cell = 0; cell < kRows * kColumns; ++cell) {
        const platform::TerminalGlyph glyph = platform::terminal_glyph(memory[2 * cell], charset);
        const auto& got = terminal.at(cell / kColumns + 1, cell % kColumns + 1);
        ASSERT_EQ(got.glyph, shown(glyph)) << "cell " << cell << " byte " << int{memory[2 * cell]};
        ASSERT_EQ(got.rendition.reverse, glyph.reverse) << "cell " << cell;
      }
    }
    // The shell gets ASCII back.
    terminal.feed(
        writer.final_screen(platform::grid_from_display(memory, kColumns), {}, 25, 1, kColumns));
    EXPECT_FALSE(terminal.line_drawing());
  }
}

}  // namespace
