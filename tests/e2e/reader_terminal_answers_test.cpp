// What the reader asks the terminal at start, with terminals that answer as a
// narrow one, as one that draws glyphs of ambiguous width two cells wide, not
// at all, and late: the glyphs it draws with, the autowrap it leaves, and the
// keys typed meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "e2e/reader_session.h"

namespace {

using reader_session::kExitTimeout;
using reader_session::ReaderSession;

// The Introduction menu's box: its top border on row 1 from column 2, a
// space and then lower halves (▄) along it.
constexpr int kBoxTopRow = 1;
constexpr int kBoxTopColumn = 3;
constexpr char32_t kLowerHalf = U'\u2584';
// The look-alike of the lower half among the DEC line-drawing glyphs: the
// lowest scan line (⎽).
constexpr char32_t kScanLine9 = U'\u23BD';
// The cursor's place after the probe glyph, as a narrow and a wide terminal report it.
constexpr std::string_view kNarrowReport = "\x1b[2;2R";
constexpr std::string_view kWideReport = "\x1b[2;3R";

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

class TerminalAnswersTest : public ReaderSession {
 protected:
  void start_answering(std::function<std::string(const std::string&)> answers,
                       std::string screen_before = {}) {
    e2e::PtyOptions options = session_options();
    options.answers = std::move(answers);
    options.screen_before = std::move(screen_before);
    start(std::move(options));
  }

  testing::AssertionResult shows_box_top(char32_t glyph) {
    const bool seen = terminal_->wait_until(
        [&] { return terminal_->cell(kBoxTopRow, kBoxTopColumn).ch == glyph; },
        reader_session::kScreenTimeout);
    if (seen) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "no box drawn with U+" << std::hex << static_cast<std::uint32_t>(glyph) << "\n"
           << terminal_->screen_dump();
  }

  // Esc typed hard before the keys of Quit would be rxvt's Alt with them:
  // they wait for the menu to close, as a person's keys do.
  testing::AssertionResult closes_the_menu() {
    const bool closed = terminal_->wait_until(
        [&] {
          return terminal_->row_text(reader_session::kFirstItemRow)
                     .find(reader_session::kFirstArticle) == std::string::npos;
        },
        reader_session::kScreenTimeout);
    if (closed) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the menu stays open\n" << terminal_->screen_dump();
  }

  // The bytes written since `from`, all of them ASCII.
  bool ascii_since(std::size_t from) const {
    for (std::size_t at = from; at < terminal_->output().size(); ++at) {
      if (static_cast<unsigned char>(terminal_->output()[at]) >= 0x80) return false;
    }
    return true;
  }
};

TEST_F(TerminalAnswersTest, ANarrowTerminalGetsTheGlyphsThemselves) {
  start_answering([](const std::string& answers) { return answers; });
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  EXPECT_TRUE(shows_box_top(kLowerHalf));
  ASSERT_TRUE(shows_introduction_menu("menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(closes_the_menu());
  EXPECT_EQ(quit(), 0);
  expect_terminal_restored();
}

// Where a glyph of ambiguous width takes two cells, every line of boxes and
// shades would be pushed apart: the look-alikes of a terminal without UTF-8.
TEST_F(TerminalAnswersTest, AWideTerminalGetsTheLookAlikesInAscii) {
  start_answering(
      [](const std::string& answers) { return replaced(answers, kNarrowReport, kWideReport); });
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(settles(std::chrono::milliseconds(100)));
  const std::size_t repainted = terminal_->bytes_received();
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  EXPECT_TRUE(shows_box_top(kScanLine9));
  EXPECT_TRUE(ascii_since(repainted));
  ASSERT_TRUE(shows_introduction_menu("menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(closes_the_menu());
  EXPECT_EQ(quit(), 0);
  expect_terminal_restored();
}

// Without any answer the glyphs are taken as narrow and autowrap as on, as
// it always was; the questions hold nothing up.
TEST_F(TerminalAnswersTest, ATerminalThatAnswersNothingIsTakenAsNarrow) {
  start_answering([](const std::string&) { return std::string(); }, "\x1b[?7l");
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  EXPECT_TRUE(shows_box_top(kLowerHalf));
  ASSERT_TRUE(shows_introduction_menu("menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(closes_the_menu());
  EXPECT_EQ(quit(), 0);
  EXPECT_TRUE(terminal_->autowrap());
}

TEST_F(TerminalAnswersTest, AutowrapFoundOffIsLeftOff) {
  start_answering([](const std::string& answers) { return answers; }, "\x1b[?7l");
  ASSERT_TRUE(shows_bar());
  EXPECT_EQ(quit(), 0);
  EXPECT_FALSE(terminal_->autowrap());
  EXPECT_TRUE(terminal_->cursor_visible());
}

// Keys typed before the answers come, and between them, all count; the
// answers themselves are no keys.
TEST_F(TerminalAnswersTest, KeysTypedBeforeTheAnswersAreKept) {
  auto held = std::make_shared<std::string>();
  start_answering([held](const std::string& answers) {
    *held += answers;
    return std::string();
  });
  ASSERT_TRUE(shows_bar());
  ASSERT_FALSE(held->empty());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  ASSERT_TRUE(terminal_->send(held->substr(0, held->size() / 2)));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  ASSERT_TRUE(terminal_->send(held->substr(held->size() / 2)));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  EXPECT_TRUE(shows([&] { return lit(reader_session::kBarRow, 47, "Art"); }, "Art lit"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  EXPECT_EQ(terminal_->wait_exit(kExitTimeout), 0);
}

}  // namespace
