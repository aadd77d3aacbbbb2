// The reader binary taking the terminal's screen and giving it back: the
// alternate screen and its wheel, a terminal larger than the screen with
// colours of its own, and a terminal too small when the run ends. At the end
// the shell's screen comes back as it was, the banner printed on it after Quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "e2e/reader_session.h"
#include "e2e/tour_expectations.h"

namespace {

using namespace std::chrono_literals;
using namespace reader_session;

// Long enough to count as waiting, and as not having taken a key.
constexpr auto kStillWaiting = 700ms;
constexpr int kFileNotFound = 53;
constexpr int kFirstEntry = 1;
constexpr int kMessageRow = 2;
constexpr int kShellRow = 5;  // below the report and the prompt
constexpr std::string_view kClear = "\x1b[2J";
constexpr std::string_view kNotice = "needs a terminal";
constexpr std::string_view kBanner = "Thanks for reading Vorne #1. See you soon!";

constexpr int kLargerRows = 30;
constexpr int kLargerCols = 100;
constexpr int kSmallRows = 20;
constexpr int kSmallCols = 60;

// What a shell left on the terminal before the start: text in the
// terminal's own colours, in every cell, and the cursor at the top.
std::string shell_row(int row, int cols) {
  return std::string(cols, row % 2 == 0 ? '$' : '%');
}
std::string shell_output(int rows, int cols) {
  std::string text;
  for (int row = 1; row <= rows; ++row) {
    text += "\x1b[" + std::to_string(row) + "H" + shell_row(row, cols);
  }
  return text + "\x1b[H";
}
constexpr std::string_view kReportStart = "vorne: File not found in module TEMP     at address ";
constexpr std::string_view kFileNote = "vorne: vorne1.dat: not found in ";

// Numbered body lines, for the wheel to scroll.
constexpr int kBodyLines = 60;
std::string body_line(int n) {
  return "Wheel line " + std::to_string(n);
}
std::string long_article() {
  return numbered_article("Long", kBodyLines, body_line);
}

class ScreenHandoverTest : public ReaderSession {
 protected:
  e2e::PtyOptions sized(int rows, int cols) const {
    e2e::PtyOptions options = session_options();
    options.rows = rows;
    options.cols = cols;
    options.screen_before = shell_output(rows, cols);
    options.stderr_file = scratch_.path() / "stderr";
    return options;
  }
  std::string standard_error() const { return file_text(scratch_.path() / "stderr"); }

  tour::ExpectedScreen title_screen() const {
    tour::ExpectedScreen screen = tour::image_screen(issue_.path() / kTitleImageFile);
    tour::draw_menu_bar(screen, kFirstEntry);
    return screen;
  }

  testing::AssertionResult shows(const tour::ExpectedScreen& expected, const char* what) {
    return ReaderSession::shows([&] { return tour::differences(*terminal_, expected).empty(); },
                                what);
  }

  // Outside the 80x25 cells, the terminal's own colours and nothing else.
  void expect_terminal_colours_beyond_the_screen() const {
    for (int row = 1; row <= terminal_->rows(); ++row) {
      for (int col = row <= kRows ? kCols + 1 : 1; col <= terminal_->cols(); ++col) {
        const e2e::TerminalCell cell = terminal_->cell(row, col);
        ASSERT_TRUE(cell.ch == U' ' && cell.bg_default) << "(" << row << "," << col << ")\n"
                                                        << terminal_->screen_dump();
      }
    }
  }

  // The shell's screen as it was before the start, in its own colours, the
  // text printed over its first row from the cursor the shell left there.
  void expect_shell_screen_back(std::string_view printed = {}) const {
    ASSERT_FALSE(terminal_->on_alternate_screen());
    for (int row = 1; row <= terminal_->rows(); ++row) {
      std::string expected = shell_row(row, terminal_->cols());
      if (row == 1) expected.replace(0, printed.size(), printed);
      ASSERT_EQ(terminal_->row_text(row), expected) << terminal_->screen_dump();
      for (int col = 1; col <= terminal_->cols(); ++col) {
        const e2e::TerminalCell cell = terminal_->cell(row, col);
        ASSERT_TRUE(cell.bg_default && cell.fg_default && !cell.reverse)
            << "(" << row << "," << col << ")\n"
            << terminal_->screen_dump();
      }
    }
  }

  // Standard error after a run-time error: the report, then the file.
  void expect_report_told_after_the_end() const {
    const std::string said = standard_error();
    const std::size_t report_end = said.find('\n');
    ASSERT_NE(report_end, std::string::npos) << said;
    EXPECT_TRUE(said.starts_with(kReportStart)) << said;
    EXPECT_TRUE(said.substr(report_end + 1).starts_with(kFileNote)) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  }

  bool shows_the_notice() const {
    for (int row = 1; row <= terminal_->rows(); ++row) {
      if (terminal_->row_text(row).find(kNotice) != std::string::npos) return true;
    }
    return false;
  }

  void remove_title_image() const { std::filesystem::remove(issue_.path() / kTitleImageFile); }

  e2e::ScratchDirectory scratch_;
};

TEST_F(ScreenHandoverTest, TheWheelScrollsTheArticleOnTheAlternateScreen) {
  std::ofstream(issue_.path() / kIntroArticleFile, std::ios::binary) << long_article();
  start();
  ASSERT_NO_FATAL_FAILURE(open_first_article());
  EXPECT_TRUE(terminal_->on_alternate_screen());
  EXPECT_TRUE(terminal_->alternate_scroll());
  const auto first_text_row_is = [&](int n) {
    return ReaderSession::shows(
        [&] { return terminal_->row_text(kFirstTextRow).starts_with(body_line(n) + " "); },
        "window moved by the wheel");
  };
  for (int turn = 0; turn < 3; ++turn) ASSERT_TRUE(terminal_->send_wheel(false));
  EXPECT_TRUE(first_text_row_is(4));
  ASSERT_TRUE(terminal_->send_wheel(true));
  EXPECT_TRUE(first_text_row_is(3));
}

// A larger terminal with a background of its own: the 80x25 cells keep the
// display's colours, black included, without a flash of the terminal's
// background before the first picture; beyond them, the terminal's own
// colours. After the end, the shell's screen and the banner in its colours.
TEST_F(ScreenHandoverTest, LargerTerminalKeepsItsOwnColoursBeyondTheScreenAndAfterTheEnd) {
  start(sized(kLargerRows, kLargerCols));
  ASSERT_TRUE(shows(title_screen(), "title screen"));
  ASSERT_NO_FATAL_FAILURE(expect_terminal_colours_beyond_the_screen());
  EXPECT_FALSE(terminal_->took_alternate_screen_in_default_colours());

  const std::optional<int> status = quit();
  ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, 0);
  ASSERT_NO_FATAL_FAILURE(expect_shell_screen_back(kBanner));
  EXPECT_EQ(terminal_->cursor(), (e2e::CursorPosition{2, 1}));
  EXPECT_EQ(terminal_->output().find(kClear), std::string::npos) << "a clear flashes";
  expect_terminal_restored();
}

// The report is drawn over the last screen, as the PC has it; once a key
// ends the run, the shell's screen comes back and standard error tells the
// report once more, with the file it is about.
TEST_F(ScreenHandoverTest, ReportIsToldAgainOverTheShellsScreen) {
  remove_title_image();
  start(sized(kLargerRows, kLargerCols));
  ASSERT_TRUE(ReaderSession::shows(
      [&] { return terminal_->row_text_trimmed(kPromptRow) == kPrompt; }, "report and prompt"));
  const std::string message = terminal_->row_text_trimmed(kMessageRow);
  terminal_->pump(kStillWaiting);  // past the pause in which keys are dropped
  ASSERT_TRUE(terminal_->send_char(U'k'));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after a key";
  EXPECT_EQ(*status, kFileNotFound);
  EXPECT_TRUE(message.starts_with(kReportStart.substr(std::string_view("vorne: ").size())))
      << message;
  ASSERT_NO_FATAL_FAILURE(expect_shell_screen_back());
  EXPECT_EQ(terminal_->cursor(), (e2e::CursorPosition{1, 1}));
  ASSERT_NO_FATAL_FAILURE(expect_report_told_after_the_end());
}

// Keys typed while the notice hides the screen are not done blind: they
// wait, and are taken once the screen can be seen.
TEST_F(ScreenHandoverTest, KeysWaitWhileTheNoticeShowsAndCountOnceTheScreenIsSeen) {
  start(sized(kSmallRows, kSmallCols));
  ASSERT_TRUE(ReaderSession::shows([&] { return shows_the_notice(); }, "size notice"));
  for (int i = 0; i < kQuitSteps; ++i) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  terminal_->pump(kStillWaiting);
  ASSERT_TRUE(terminal_->running()) << "Quit was taken while the screen could not be seen";
  EXPECT_TRUE(shows_the_notice());

  terminal_->resize(kRows, kCols);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "the keys were lost:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(terminal_->row_text(1).substr(0, kBanner.size()), kBanner) << terminal_->screen_dump();
}

// Ended by a signal while the notice shows, the run leaves the shell's
// screen as it was, neither the notice nor its own screen.
TEST_F(ScreenHandoverTest, EndWhileTheNoticeShowsGivesTheShellsScreenBack) {
  start(sized(kSmallRows, kSmallCols));
  ASSERT_TRUE(ReaderSession::shows([&] { return shows_the_notice(); }, "size notice"));
  terminal_->send_signal(SIGTERM);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
  EXPECT_EQ(*status, kSignalStatusBase + SIGTERM);
  ASSERT_NO_FATAL_FAILURE(expect_shell_screen_back());
  EXPECT_EQ(terminal_->cursor(), (e2e::CursorPosition{1, 1}));
  expect_terminal_restored();
}

// With no key prompt to wait for the screen, the report no one could see
// is said on standard error after the end, with the file it is about.
TEST_F(ScreenHandoverTest, ReportNoOneCouldSeeIsToldOnStandardError) {
  remove_title_image();
  e2e::PtyOptions options = sized(kSmallRows, kSmallCols);
  options.stdin_file = scratch_.path() / "no-keys";
  std::ofstream{*options.stdin_file}.close();
  start(std::move(options));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, kFileNotFound);
  const std::regex told(
      "vorne: File not found in module TEMP     at address [0-9A-F]{4}:[0-9A-F]{4}\n"
      "vorne: vorne1\\.dat: not found in [^\n]+\n");
  EXPECT_TRUE(std::regex_match(standard_error(), told)) << standard_error();
}

// The key prompt waits for the screen to be seen: a key typed while the
// notice hides the report does not end the wait.
TEST_F(ScreenHandoverTest, KeyPromptWaitsForTheReportToBeSeen) {
  remove_title_image();
  start(sized(kSmallRows, kSmallCols));
  ASSERT_TRUE(ReaderSession::shows([&] { return shows_the_notice(); }, "size notice"));
  ASSERT_TRUE(terminal_->send_char(U'k'));
  terminal_->pump(kStillWaiting);
  ASSERT_TRUE(terminal_->running()) << "a key the user typed blind ended the prompt";

  terminal_->resize(kRows, kCols);
  ASSERT_TRUE(ReaderSession::shows(
      [&] { return terminal_->row_text_trimmed(kPromptRow) == kPrompt; }, "report and prompt"));
  terminal_->pump(kStillWaiting);
  ASSERT_TRUE(terminal_->running()) << "the prompt ended without a key seen";
  ASSERT_TRUE(terminal_->send_char(U'k'));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after a key";
  EXPECT_EQ(*status, kFileNotFound);
  ASSERT_NO_FATAL_FAILURE(expect_report_told_after_the_end());
}

}  // namespace
