// The reader binary on terminals of other kinds: 8-bit terminals that are
// not UTF-8 (under the C locale, and for Latin-1), a UTF-8 terminal under
// the C locale, and terminals whose TERM tells how many colours they have.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "case_names.h"
#include "e2e/reader_session.h"
#include "e2e/tour_expectations.h"

namespace {

using namespace reader_session;

constexpr int kFirstEntry = 1;
constexpr char32_t kFullBlock = U'█';
constexpr std::string_view kChooseAscii = "\x1b(B";
constexpr std::string_view kChooseAny = "\x1b(";

// What an ASCII terminal with the DEC line-drawing set shows for the
// glyphs of the sample title image that ASCII lacks. The full block is a
// blank in reverse video, which shows its colour.
const std::map<char32_t, char32_t> kTitleLookAlikes = {
    {U'☼', U'*'}, {U'░', U'▒'}, {U'▄', U'⎽'}, {U'▀', U'⎺'},
    {U'∙', U'·'}, {U'·', U'·'}, {U'■', U'◆'},
};

// The expected screen as such a terminal shows it; throws for a glyph it has
// no look-alike for here.
tour::ExpectedScreen in_look_alikes(tour::ExpectedScreen screen) {
  for (int row = 1; row <= tour::kRows; ++row) {
    for (int col = 1; col <= tour::kCols; ++col) {
      tour::ExpectedCell& cell = screen.at(row, col);
      if (cell.ch < 0x80) continue;
      if (cell.ch == kFullBlock) {
        cell = {U' ', {}, cell.fg.value()};
      } else {
        cell.ch = kTitleLookAlikes.at(cell.ch);
      }
    }
  }
  return screen;
}

// Bytes a terminal that is not UTF-8 may take as controls of its upper half.
std::optional<std::size_t> first_upper_control(std::string_view output) {
  for (std::size_t at = 0; at < output.size(); ++at) {
    const auto byte = static_cast<unsigned char>(output[at]);
    if (byte >= 0x80 && byte <= 0x9F) return at;
  }
  return std::nullopt;
}

class TerminalKindsTest : public ReaderSession {
 protected:
  e2e::PtyOptions options_for(std::string_view locale) const {
    e2e::PtyOptions options = session_options();
    std::erase_if(options.environment,
                  [](const auto& setting) { return setting.first == "LC_ALL"; });
    options.environment.emplace_back("LC_ALL", locale);
    return options;
  }

  testing::AssertionResult shows(const tour::ExpectedScreen& expected, const char* what) {
    return ReaderSession::shows([&] { return tour::differences(*terminal_, expected).empty(); },
                                what);
  }

  tour::ExpectedScreen title_screen() const {
    tour::ExpectedScreen screen = tour::image_screen(issue_.path() / kTitleImageFile);
    tour::draw_menu_bar(screen, kFirstEntry);
    return screen;
  }

  void quit_and_expect_restored() {
    const std::optional<int> status = quit();
    ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
    EXPECT_EQ(*status, 0);
    expect_terminal_restored();
  }
};

// Under LANG=C the terminal decodes bytes one by one: the picture is drawn
// in ASCII and line drawing, and no byte of the upper half is ever sent.
TEST_F(TerminalKindsTest, CLocaleGetsAsciiAndLineDrawingOnly) {
  e2e::PtyOptions options = options_for("C");
  options.utf8 = false;
  start(std::move(options));
  ASSERT_TRUE(shows(in_look_alikes(title_screen()), "title screen in look-alikes"));
  ASSERT_NO_FATAL_FAILURE(quit_and_expect_restored());
  const std::string& output = terminal_->output();
  for (std::size_t at = 0; at < output.size(); ++at) {
    ASSERT_LT(static_cast<unsigned char>(output[at]), 0x80) << "byte " << at;
  }
  // The shell gets ASCII back, not the line-drawing set.
  const std::size_t last_choice = output.rfind(kChooseAny);
  ASSERT_NE(last_choice, std::string::npos);
  EXPECT_EQ(output.substr(last_choice, kChooseAscii.size()), kChooseAscii);
}

// A Latin-1 locale (named, even where it is not installed): its letters go
// as themselves, the rest as in ASCII, and nothing in 0x80-0x9F.
TEST_F(TerminalKindsTest, Latin1LocaleGetsItsLettersAndNoUpperControls) {
  std::ofstream(issue_.path() / kIntroArticleFile, std::ios::binary)
      << "Begin1\r\nLatin\r\nOne\r\n2\r\n--\r\nCaf\x82 \xAB \xC4\xC4 \x9B\r\n<EOF>\r\n";
  e2e::PtyOptions options = options_for("en_US.ISO-8859-1");
  options.utf8 = false;
  start(std::move(options));
  ASSERT_NO_FATAL_FAILURE(open_first_article());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(shows_introduction_menu("menu again"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(shows_bar());
  ASSERT_NO_FATAL_FAILURE(quit_and_expect_restored());
  const std::string& output = terminal_->output();
  EXPECT_EQ(first_upper_control(output), std::nullopt);
  // é and ½ in Latin-1, the box line in the line-drawing set, ¢ as itself.
  EXPECT_NE(output.find("Caf\xE9 \xBD \x1b(0qq\x1b(B \xA2"), std::string::npos);
}

// A UTF-8 terminal under LANG=C, told so by the environment or the command
// line: the picture as on any UTF-8 terminal.
TEST_F(TerminalKindsTest, ForcedUtf8DrawsTheCodePagesOwnGlyphs) {
  for (const bool by_option : {false, true}) {
    SCOPED_TRACE(by_option ? "--utf8" : "VORNE_UTF8=1");
    e2e::PtyOptions options = options_for("C");
    if (by_option) {
      options.arguments = {"--utf8"};
    } else {
      options.environment.emplace_back("VORNE_UTF8", "1");
    }
    start(std::move(options));
    ASSERT_TRUE(shows(title_screen(), "title screen"));
    ASSERT_NO_FATAL_FAILURE(quit_and_expect_restored());
  }
}

struct ColourCase {
  const char* name;
  const char* term;
  // The palette entries of the lit bar entry, white on light grey on the PC.
  int foreground;
  int background;
};

class TerminalColoursTest : public ReaderSession, public testing::WithParamInterface<ColourCase> {};

TEST_P(TerminalColoursTest, LitBarEntryUsesThePaletteTheTerminalHas) {
  e2e::PtyOptions options = session_options();
  std::erase_if(options.environment, [](const auto& setting) {
    return setting.first == "TERM" || setting.first == "COLORTERM";
  });
  options.environment.emplace_back("TERM", GetParam().term);
  options.environment.emplace_back("COLORTERM", "");
  start(std::move(options));
  const auto entry_lit = [&] {
    const e2e::TerminalCell cell = terminal_->cell(kBarRow, kIntroductionColumn);
    return cell.ch == U'I' && cell.fg_index == GetParam().foreground &&
           cell.bg_index == GetParam().background;
  };
  EXPECT_TRUE(ReaderSession::shows(entry_lit, "lit entry in the palette's colours"))
      << "cell has " << terminal_->cell(kBarRow, kIntroductionColumn).fg_index << " on "
      << terminal_->cell(kBarRow, kIntroductionColumn).bg_index;
}

// The xterm family and the multiplexers have the 256-colour palette: white
// (231) on the grey of its ramp nearest the PC's light grey (248), not the 16
// colours' pale pair. In 16 colours white stands on the dark grey (8), as a
// terminal's light grey may be nearly white; in 8, bold white (7) on black.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalColoursTest,
    testing::Values(ColourCase{"PlainXterm", "xterm", 231, 248},
                    ColourCase{"Screen", "screen", 231, 248}, ColourCase{"Tmux", "tmux", 231, 248},
                    ColourCase{"LinuxConsole", "linux", 15, 8}, ColourCase{"Vt100", "vt100", 7, 0}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

}  // namespace
