// The reader binary while it waits at rest on each of its screens, told to
// end by a signal: it gives the terminal back exactly as it found it and ends
// with 128 + the signal's number; losing its terminal: it ends at once;
// told to stop: it gives the terminal back until it is continued.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "case_names.h"
#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;

using namespace reader_session;

constexpr auto kHangUpExitTime = 1s;
constexpr auto kHangUpProcessorTime = 250ms;
// Waiting for a key sleeps: over this time it may use only a little.
constexpr auto kIdleTime = 500ms;
constexpr auto kIdleProcessorTime = 100ms;

enum class Screen { kBar, kMenu, kViewer, kShortArticleEnd, kPicture, kErrorPrompt };

struct SignalName {
  int number;
  const char* name;
};

constexpr SignalName kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
// Every other signal whose default ends the process ends it the same way;
// one of those that a fault of the program raises, sent from outside, too.
const SignalName kOtherSignals[] = {
    {SIGINT, "SIGINT"},   {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},        {SIGALRM, "SIGALRM"},
    {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"}, {SIGRTMIN + 1, "SIGRTMIN1"}, {SIGABRT, "SIGABRT"}};
constexpr Screen kScreens[] = {Screen::kBar,     Screen::kMenu,
                               Screen::kViewer,  Screen::kShortArticleEnd,
                               Screen::kPicture, Screen::kErrorPrompt};
// The Introduction menu's second article fits in one window.
constexpr int kShortArticleItem = 2;
// The Articles menu, and its item that shows a picture first.
constexpr int kArticlesEntry = 2;
constexpr int kPictureItem = 6;
constexpr std::string_view kArticlesFirstItem = "History Of Quar";

const char* screen_name(Screen screen) {
  switch (screen) {
    case Screen::kBar:
      return "Bar";
    case Screen::kMenu:
      return "Menu";
    case Screen::kViewer:
      return "Viewer";
    case Screen::kShortArticleEnd:
      return "ShortArticleEnd";
    case Screen::kPicture:
      return "Picture";
    case Screen::kErrorPrompt:
      return "ErrorPrompt";
  }
  return "";
}

void PrintTo(Screen screen, std::ostream* os) {
  *os << screen_name(screen);
}

class WaitingScreenTest : public ReaderSession {
 protected:
  // The screen, with the program at rest on it.
  void reach(Screen screen, e2e::PtyOptions options) {
    reach_screen(screen, std::move(options));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(at_rest());
  }
  void reach(Screen screen) { reach(screen, session_options()); }

 private:
  void reach_screen(Screen screen, e2e::PtyOptions options) {
    if (screen == Screen::kErrorPrompt) {
      std::filesystem::remove(issue_.path() / kTitleImageFile);
      start(std::move(options));
      ASSERT_TRUE(shows([&] { return terminal_->row_text_trimmed(kPromptRow) == kPrompt; },
                        "error report"));
      return;
    }
    start(std::move(options));
    ASSERT_TRUE(shows_bar());
    if (screen == Screen::kBar) return;
    if (screen == Screen::kPicture) {
      for (int k = 1; k < kArticlesEntry; ++k) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
      ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
      ASSERT_TRUE(shows(
          [&] {
            return terminal_->row_text(kFirstItemRow).find(kArticlesFirstItem) != std::string::npos;
          },
          "Articles menu"));
      for (int k = 1; k < kPictureItem; ++k) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_DOWN));
      ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
      ASSERT_TRUE(shows(
          [&] {
            return terminal_->row_text(kFirstItemRow).find(kArticlesFirstItem) == std::string::npos;
          },
          "picture"));
      return;
    }
    ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
    ASSERT_TRUE(shows_introduction_menu("Introduction menu"));
    if (screen == Screen::kMenu) return;
    if (screen == Screen::kShortArticleEnd) {
      for (int k = 1; k < kShortArticleItem; ++k) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_DOWN));
    }
    ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
    ASSERT_TRUE(shows_viewer());
  }
};

// The lone Escape's own deadline ends a wait at rest: it leaves the viewer.
TEST_F(WaitingScreenTest, ALoneEscapeActsAtRest) {
  reach(Screen::kViewer);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  EXPECT_TRUE(shows_introduction_menu("Introduction menu after Escape"));
}

class SignalWhileWaitingTest : public WaitingScreenTest,
                               public testing::WithParamInterface<std::tuple<SignalName, Screen>> {
};

TEST_P(SignalWhileWaitingTest, RestoresTheTerminalAndEndsWithTheSignalsStatus) {
  const auto& [signal, screen] = GetParam();
  reach(screen);
  if (HasFatalFailure()) return;
  terminal_->send_signal(signal.number);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after " << signal.name << ":\n"
                                  << terminal_->screen_dump();
  EXPECT_EQ(*status, kSignalStatusBase + signal.number);
  expect_terminal_restored();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(terminal_->pen_is_default());
  EXPECT_FALSE(terminal_->on_alternate_screen());
  EXPECT_FALSE(terminal_->alternate_scroll());
}

class OtherSignalTest : public WaitingScreenTest, public testing::WithParamInterface<SignalName> {};

TEST_P(OtherSignalTest, RestoresTheTerminalAndEndsWithTheSignalsStatus) {
  reach(Screen::kBar);
  if (HasFatalFailure()) return;
  terminal_->send_signal(GetParam().number);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after " << GetParam().name;
  EXPECT_EQ(*status, kSignalStatusBase + GetParam().number);
  expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(EveryOtherEndingSignal, OtherSignalTest, testing::ValuesIn(kOtherSignals),
                         [](const testing::TestParamInfo<SignalName>& info) {
                           return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(EverySignalOnEveryScreen, SignalWhileWaitingTest,
                         testing::Combine(testing::ValuesIn(kSignals), testing::ValuesIn(kScreens)),
                         [](const testing::TestParamInfo<std::tuple<SignalName, Screen>>& info) {
                           return std::string(std::get<0>(info.param).name) + "On" +
                                  screen_name(std::get<1>(info.param));
                         });

class HangUpWhileWaitingTest : public WaitingScreenTest,
                               public testing::WithParamInterface<Screen> {};

TEST_P(HangUpWhileWaitingTest, SleepsWhileWaitingAndEndsWithinASecondOfTheHangUp) {
  reach(GetParam());
  if (HasFatalFailure()) return;
  const std::optional<std::chrono::microseconds> idle_start = terminal_->cpu_time();
  terminal_->pump(kIdleTime);
  const std::optional<std::chrono::microseconds> before = terminal_->cpu_time();
  ASSERT_TRUE(idle_start.has_value() && before.has_value());
  EXPECT_LT(*before - *idle_start, kIdleProcessorTime) << "waiting for a key costs processor time";
  terminal_->close_master();
  const std::optional<int> status = terminal_->wait_exit(kHangUpExitTime);
  ASSERT_TRUE(status.has_value()) << "still running " << kHangUpExitTime.count()
                                  << " s after the terminal went away";
  EXPECT_EQ(*status, kSignalStatusBase + SIGHUP);
  const std::optional<std::chrono::microseconds> after = terminal_->cpu_time();
  ASSERT_TRUE(after.has_value());
  EXPECT_LT(*after - *before, kHangUpProcessorTime);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, HangUpWhileWaitingTest, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<Screen>& info) {
                           return std::string(screen_name(info.param));
                         });

}  // namespace

namespace {

// A terminal that stops reading: what the program writes fills the pty until
// its writes block. A signal must still end it, and soon.
constexpr int kRepaintingResizes = 40;
constexpr auto kBetweenResizes = 10ms;
constexpr auto kBlockedExitTime = 3s;
// A pty holds a little under 4 KiB its reader has not taken; with this much
// unread the program's next write waits.
constexpr std::size_t kFullPtyBytes = 4000;

class OutputBlockedTest : public WaitingScreenTest {
 protected:
  // Each size change repaints the whole screen; nothing of it is read.
  void fill_the_terminal() {
    for (int i = 0; i < kRepaintingResizes; ++i) {
      terminal_->resize(i % 2 == 0 ? terminal_->rows() + 1 : terminal_->rows() - 1,
                        terminal_->cols());
      std::this_thread::sleep_for(kBetweenResizes);
    }
    ASSERT_GE(terminal_->unread_output_bytes(), kFullPtyBytes) << "the output never blocked";
  }
};

TEST_F(OutputBlockedTest, HangUpEndsTheProgram) {
  reach(Screen::kViewer);
  if (HasFatalFailure()) return;
  fill_the_terminal();
  if (HasFatalFailure()) return;
  terminal_->close_master();
  const std::optional<int> status = terminal_->wait_exit_without_reading(kHangUpExitTime);
  ASSERT_TRUE(status.has_value()) << "still running " << kHangUpExitTime.count()
                                  << " s after the terminal went away";
  EXPECT_EQ(*status, kSignalStatusBase + SIGHUP);
}

class SignalWhileOutputIsBlockedTest : public OutputBlockedTest,
                                       public testing::WithParamInterface<SignalName> {};

TEST_P(SignalWhileOutputIsBlockedTest, EndsTheProgramAnyway) {
  reach(Screen::kViewer);
  if (HasFatalFailure()) return;
  fill_the_terminal();
  if (HasFatalFailure()) return;
  terminal_->send_signal(GetParam().number);
  const std::optional<int> status = terminal_->wait_exit_without_reading(kBlockedExitTime);
  ASSERT_TRUE(status.has_value()) << "still running " << kBlockedExitTime.count() << " s after "
                                  << GetParam().name << " with " << terminal_->unread_output_bytes()
                                  << " bytes of output unread";
  EXPECT_EQ(*status, kSignalStatusBase + GetParam().number);
  // What could not be written is lost, but the modes are the kernel's to restore.
  ASSERT_TRUE(terminal_->termios_after().has_value());
  EXPECT_EQ(e2e::termios_difference(terminal_->termios_before(), *terminal_->termios_after()), "");
}

INSTANTIATE_TEST_SUITE_P(EverySignal, SignalWhileOutputIsBlockedTest, testing::ValuesIn(kSignals),
                         [](const testing::TestParamInfo<SignalName>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Told to stop, as a shell's job is: the terminal as the shell left it while
// stopped, and the reader's screen and modes again once continued.
class StopTest : public WaitingScreenTest, public testing::WithParamInterface<Screen> {
 protected:
  std::vector<std::string> rows() const {
    std::vector<std::string> texts;
    for (int row = 1; row <= kRows; ++row) texts.push_back(terminal_->row_text(row));
    return texts;
  }
};

// What a shell writes while the reader is stopped: a cleared screen and a prompt.
constexpr std::string_view kShellOutput = "\x1b[H\x1b[2J$ ";

TEST_P(StopTest, GivesTheTerminalBackUntilContinuedThenRepaints) {
  e2e::PtyOptions options = session_options();
  options.as_a_shell_job = true;
  reach(GetParam(), std::move(options));
  if (HasFatalFailure()) return;
  const std::vector<std::string> screen = rows();

  terminal_->send_signal(SIGTSTP);
  ASSERT_TRUE(terminal_->wait_until([&] { return terminal_->stopped(); }, kScreenTimeout))
      << "not stopped";
  ASSERT_TRUE(settles(kRestStretch));
  const std::optional<termios> while_stopped = terminal_->termios_now();
  ASSERT_TRUE(while_stopped.has_value());
  EXPECT_EQ(e2e::termios_difference(terminal_->termios_before(), *while_stopped), "");
  EXPECT_TRUE(terminal_->cursor_visible());
  EXPECT_TRUE(terminal_->autowrap());
  EXPECT_TRUE(terminal_->pen_is_default());

  terminal_->show_written_by_others(kShellOutput);
  terminal_->send_signal(SIGCONT);
  EXPECT_TRUE(shows([&] { return rows() == screen; }, "screen as before the stop"));
  EXPECT_FALSE(terminal_->cursor_visible());
  EXPECT_FALSE(terminal_->autowrap());
  const std::optional<termios> continued = terminal_->termios_now();
  ASSERT_TRUE(continued.has_value());
  EXPECT_EQ(continued->c_lflag & (ICANON | ECHO), 0u) << "keys are not raw again";

  terminal_->send_signal(SIGTERM);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, kSignalStatusBase + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(AtTheBarAndInTheViewer, StopTest,
                         testing::Values(Screen::kBar, Screen::kViewer),
                         [](const testing::TestParamInfo<Screen>& info) {
                           return std::string(screen_name(info.param));
                         });

}  // namespace
