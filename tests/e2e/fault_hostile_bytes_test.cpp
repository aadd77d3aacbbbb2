// The reader binary showing articles made of bytes a terminal would act on:
// escape and control sequences, the bell, NUL, 0x9B, invalid UTF-8, every
// byte value. The terminal must get glyphs only, and be left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case_names.h"
#include "e2e/cp437_reference.h"
#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;

using namespace reader_session;

constexpr auto kQuiet = 300ms;

constexpr int kTitleRow = 2;
constexpr int kTitleColumn = 10;
constexpr char kBell = '\x07';
constexpr char kCarriageReturn = '\x0D';
constexpr char kEndOfText = '\x1A';
constexpr char kEscape = '\x1B';
constexpr int kByteValues = 256;
constexpr std::size_t kBytesPerLine = 16;

// Sequences that would do something if they reached the terminal as bytes.
const std::vector<std::string> kHostileLines = {
    "\x1b]0;window title\x07",       // set the title
    "\x1b]52;c;Y2xpcGJvYXJk\x07",    // write the clipboard
    "\x1b[2J\x1b[H",                 // clear, home
    "\x1b[?1049h\x1b[?25l\x1b[?7l",  // alternate screen, no cursor, no wrap
    "\x1b[31;42;1;5;7m",             // colours and attributes
    "\x1b[6n\x1b[c",                 // asks that the terminal types a reply
    "\x1b"
    "c",  // full reset
    "\x9b"
    "2J\x9d"
    "0;c1\x9c",                                              // the same as 8-bit controls
    "\x1bP1$r\x1b\\",                                        // a device control string
    "\xc3\x28 \xe2\x82 \xf0\x28\x8c\xbc \xff\xfe \xc0\xaf",  // invalid UTF-8
};
const std::string kHostileTitle =
    "\x1b]2;t\x07"
    "\x9b"
    "1m";
const std::string kHostileAuthor = "\x1b[8m\x1b(0";

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Every byte value but CR, which ends lines, and Ctrl-Z, which ends the
// data; both stand in the file as well, as a line end and after the end.
std::vector<std::string> every_byte_lines() {
  std::string bytes;
  for (int value = 0; value < kByteValues; ++value) {
    const char byte = static_cast<char>(value);
    if (byte != kCarriageReturn && byte != kEndOfText) bytes += byte;
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
    lines.push_back(bytes.substr(at, kBytesPerLine));
  }
  return lines;
}

std::vector<std::string> article(const std::string& marker, const std::string& title,
                                 const std::string& author, const std::vector<std::string>& body) {
  std::vector<std::string> lines = {marker, title, author, std::to_string(body.size() + 1), "--"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("<EOF>");
  return lines;
}

std::string hostile_articles() {
  std::vector<std::string> lines = article("Begin1", kHostileTitle, kHostileAuthor, kHostileLines);
  const std::vector<std::string> second = article("Begin2", "\x1b[5m", "", every_byte_lines());
  lines.insert(lines.end(), second.begin(), second.end());
  return crlf(lines) + kEndOfText + "\x1b[?1049h trailing bytes after the end of the data";
}

// How the display shows text printed with no control bytes but the bell in
// it: each byte as its code page 437 glyph; the bell rings and takes no cell.
std::u32string glyphs_of(std::string_view text) {
  std::u32string shown;
  for (const char byte : text) {
    if (byte != kBell) shown += cp437_reference::glyph(static_cast<std::uint8_t>(byte));
  }
  return shown;
}

bool is_glyph(char32_t ch) {
  return std::find(cp437_reference::detail::kGlyphs.begin(), cp437_reference::detail::kGlyphs.end(),
                   ch) != cp437_reference::detail::kGlyphs.end();
}

// Decodes one UTF-8 character at text[*at]; nothing when it is not well formed.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t* at) {
  const auto lead = static_cast<unsigned char>(text[*at]);
  int length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else {
    return std::nullopt;  // the code page has no glyph beyond three bytes
  }
  if (*at + length > text.size()) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[*at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  *at += length;
  return code;
}

// Empty when the program sent only glyphs, the bell and the few controls a
// screen writer needs: CSI H, 2J, J, K, m; ?7, ?25, ?1049 and ?2026 h and l,
// ?1007 h, l, s and r; a scroll region (r) and lines inserted or deleted in
// it (L, M); the questions of the start (?7 $ p, 6 n, c); and once the
// normal screen is back (?1049 l), the line ends of the last lines (CR LF).
std::string unexpected_output(std::string_view output) {
  constexpr std::string_view kLineEnd = "\r\n";
  bool normal_screen_back = false;
  std::size_t at = 0;
  while (at < output.size()) {
    const std::size_t start = at;
    const char byte = output[at];
    if (byte == kBell) {
      ++at;
      continue;
    }
    if (normal_screen_back && output.substr(at).starts_with(kLineEnd)) {
      at += kLineEnd.size();
      continue;
    }
    if (byte == kEscape) {
      if (at + 1 >= output.size() || output[at + 1] != '[') {
        return "an escape that starts no CSI at byte " + std::to_string(start);
      }
      at += 2;
      std::string parameters;
      while (at < output.size() &&
             std::string_view("0123456789;?").find(output[at]) != std::string_view::npos) {
        parameters += output[at++];
      }
      std::string intermediates;
      while (at < output.size() && output[at] >= 0x20 && output[at] <= 0x2F) {
        intermediates += output[at++];
      }
      if (at >= output.size()) return "a CSI cut short at byte " + std::to_string(start);
      const char final_byte = output[at++];
      // The questions asked at start: autowrap's mode, the cursor's place, the attributes.
      const bool question = (final_byte == 'p' && intermediates == "$" && parameters == "?7") ||
                            (final_byte == 'n' && parameters == "6") ||
                            (final_byte == 'c' && parameters.empty());
      if (question) continue;
      if (!intermediates.empty()) {
        return "CSI " + parameters + intermediates + final_byte + " at byte " +
               std::to_string(start);
      }
      const bool mode = final_byte == 'h' || final_byte == 'l';
      const bool allowed =
          (final_byte == 'H' && parameters.find('?') == std::string::npos) ||
          (final_byte == 'J' && (parameters == "2" || parameters.empty())) ||
          (final_byte == 'K' && parameters.empty()) ||
          (final_byte == 'm' && parameters.find('?') == std::string::npos) ||
          (mode && (parameters == "?7" || parameters == "?25" || parameters == "?1049" ||
                    parameters == "?2026")) ||
          ((mode || final_byte == 's' || final_byte == 'r') && parameters == "?1007") ||
          (final_byte == 'r' && parameters.find('?') == std::string::npos) ||
          ((final_byte == 'L' || final_byte == 'M') &&
           parameters.find_first_of("?;") == std::string::npos);
      if (!allowed) {
        return "CSI " + parameters + final_byte + " at byte " + std::to_string(start);
      }
      normal_screen_back = normal_screen_back || (final_byte == 'l' && parameters == "?1049");
      continue;
    }
    const std::optional<char32_t> code = next_utf8(output, &at);
    if (!code || *code < 0x20 || (*code >= 0x7F && *code < 0xA0) || !is_glyph(*code)) {
      return "a byte that is no glyph at byte " + std::to_string(start);
    }
  }
  return {};
}

struct ArticleCase {
  const char* name;
  int item;  // in the Introduction menu
  std::string_view label;
  // Rows from the first text row on, as the display must show them; none
  // when the article's own control bytes move the text about.
  std::vector<std::string> expected_lines;
  std::string expected_title;
};

class HostileBytesTest : public ReaderSession, public testing::WithParamInterface<ArticleCase> {
 protected:
  void SetUp() override {
    ReaderSession::SetUp();
    if (IsSkipped()) return;
    std::ofstream(issue_.path() / kIntroArticleFile, std::ios::binary) << hostile_articles();
    start();
  }

  void expect_only_glyphs(const char* when) const {
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kCols; ++col) {
        const char32_t ch = terminal_->cell(row, col).ch;
        EXPECT_TRUE(is_glyph(ch)) << when << ": U+" << std::hex << static_cast<std::uint32_t>(ch)
                                  << " at (" << std::dec << row << "," << col << ")\n"
                                  << terminal_->screen_dump();
      }
    }
  }

  std::u32string cells(int row, int col, int length) const {
    std::u32string shown;
    for (int c = col; c < col + length; ++c) shown += terminal_->cell(row, c).ch;
    return shown;
  }
};

TEST_P(HostileBytesTest, TheTerminalGetsGlyphsOnlyAndIsLeftAsItWas) {
  const ArticleCase& c = GetParam();
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_introduction_menu("menu"));
  for (int i = 1; i < c.item; ++i) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_DOWN));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(settles(kQuiet));
  expect_only_glyphs("first page");
  if (!c.expected_title.empty()) {
    const std::u32string title = glyphs_of(c.expected_title);
    EXPECT_EQ(cells(kTitleRow, kTitleColumn, static_cast<int>(title.size())), title)
        << terminal_->screen_dump();
  }
  for (std::size_t i = 0; i < c.expected_lines.size(); ++i) {
    std::u32string line = glyphs_of(c.expected_lines[i]);
    line.resize(kCols, U' ');
    EXPECT_EQ(cells(kFirstTextRow + static_cast<int>(i), 1, kCols), line)
        << "text row " << i + 1 << "\n"
        << terminal_->screen_dump();
  }

  // Scrolling reads and prints the lines again, by another path.
  for (const VTermKey key : {VTERM_KEY_PAGEDOWN, VTERM_KEY_DOWN, VTERM_KEY_PAGEUP, VTERM_KEY_UP}) {
    ASSERT_TRUE(terminal_->send_key(key));
    ASSERT_TRUE(settles(kQuiet));
    expect_only_glyphs("after scrolling");
  }

  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(
      shows([&] { return lit(kFirstItemRow + c.item - 1, kIntroductionItemColumn, c.label); },
            "menu again"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(shows_bar());
  for (int i = 0; i < kQuitSteps; ++i) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, 0);

  EXPECT_EQ(unexpected_output(terminal_->output()), "");
  expect_terminal_restored();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(terminal_->pen_is_default());
  EXPECT_FALSE(terminal_->on_alternate_screen());
  EXPECT_FALSE(terminal_->alternate_scroll());
  EXPECT_TRUE(terminal_->properties_set().empty())
      << "the program set " << terminal_->properties_set().size()
      << " terminal properties (title, icon name, ...)";
}

INSTANTIATE_TEST_SUITE_P(Articles, HostileBytesTest,
                         testing::Values(ArticleCase{"EscapeSequences", 1, "Intro To Vorne",
                                                     kHostileLines, kHostileTitle},
                                         ArticleCase{"EveryByteValue", 2, "Warning!", {}, {}}),
                         [](const testing::TestParamInfo<ArticleCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
