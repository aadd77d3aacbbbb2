// Keys as people type them at a terminal: Esc with Enter hard behind it,
// or merged with it by a multiplexer, is both keys; Ctrl-Z suspends the
// reader as it does every terminal program, and Ctrl-C stays a key.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;
using namespace reader_session;

constexpr int kBodyLines = 60;
constexpr int kLinesScrolled = 3;
constexpr std::string_view kEscape = "\x1b";
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kSuspendKey = "\x1a";    // Ctrl-Z
constexpr std::string_view kInterruptKey = "\x03";  // Ctrl-C

std::string body_line(int n) {
  return "Typed line " + std::to_string(n);
}

class ReaderKeysTest : public ReaderSession {
 protected:
  void start_in_a_long_article(e2e::PtyOptions options) {
    std::ofstream(issue_.path() / kIntroArticleFile, std::ios::binary)
        << numbered_article("Long", kBodyLines, body_line);
    start(std::move(options));
    ASSERT_NO_FATAL_FAILURE(open_first_article());
  }

  testing::AssertionResult first_text_line_is(int n) {
    return shows([&] { return terminal_->row_text(kFirstTextRow).starts_with(body_line(n) + " "); },
                 "the viewer's first text line");
  }
};

struct EscapeEnterCase {
  const char* name;
  std::optional<std::chrono::milliseconds> gap;  // none: in one write, as tmux sends them
};

class EscapeThenEnterTest : public ReaderKeysTest,
                            public testing::WithParamInterface<EscapeEnterCase> {};

// Esc leaves the scrolled article for its menu, whose Enter opens it again
// at its start: with either key lost the window would stay where it was,
// or the menu would show.
TEST_P(EscapeThenEnterTest, BothKeysAreTaken) {
  ASSERT_NO_FATAL_FAILURE(start_in_a_long_article(session_options()));
  for (int i = 0; i < kLinesScrolled; ++i) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_DOWN));
  ASSERT_TRUE(first_text_line_is(1 + kLinesScrolled));
  if (const auto gap = GetParam().gap) {
    ASSERT_TRUE(terminal_->send(kEscape));
    std::this_thread::sleep_for(*gap);
    ASSERT_TRUE(terminal_->send(kEnter));
  } else {
    ASSERT_TRUE(terminal_->send(std::string(kEscape) + std::string(kEnter)));
  }
  EXPECT_TRUE(first_text_line_is(1));
  EXPECT_TRUE(shows_viewer());
}

INSTANTIATE_TEST_SUITE_P(AsTyped, EscapeThenEnterTest,
                         testing::Values(EscapeEnterCase{"TenMillisecondsApart", 10ms},
                                         EscapeEnterCase{"Merged", std::nullopt}),
                         [](const testing::TestParamInfo<EscapeEnterCase>& info) {
                           return std::string(info.param.name);
                         });

// The suspend key stops the reader as the shell's job it is: the terminal
// is the shell's, with its own modes, so that what is typed next goes to
// the shell; continued (fg), the reader paints its screen again. Ctrl-C is
// a key like any other and ends nothing.
TEST_F(ReaderKeysTest, CtrlZSuspendsAndCtrlCIsAKey) {
  e2e::PtyOptions options = session_options();
  options.as_a_shell_job = true;
  ASSERT_NO_FATAL_FAILURE(start_in_a_long_article(std::move(options)));

  ASSERT_TRUE(terminal_->send(kSuspendKey));
  ASSERT_TRUE(terminal_->wait_until([&] { return terminal_->stopped(); }, kScreenTimeout))
      << "not stopped by Ctrl-Z:\n"
      << terminal_->screen_dump();
  ASSERT_TRUE(settles(kRestStretch));
  EXPECT_FALSE(terminal_->on_alternate_screen());
  const std::optional<termios> while_stopped = terminal_->termios_now();
  ASSERT_TRUE(while_stopped.has_value());
  EXPECT_EQ(e2e::termios_difference(terminal_->termios_before(), *while_stopped), "");

  terminal_->send_signal(SIGCONT);
  EXPECT_TRUE(shows_viewer());
  EXPECT_TRUE(first_text_line_is(1));
  EXPECT_TRUE(terminal_->on_alternate_screen());

  ASSERT_TRUE(terminal_->send(kInterruptKey));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_DOWN));
  EXPECT_TRUE(first_text_line_is(2)) << "the key after Ctrl-C was not taken";
  EXPECT_TRUE(terminal_->running());

  terminal_->send_signal(SIGTERM);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, kSignalStatusBase + SIGTERM);
}

}  // namespace
