// What the terminal shows after the run, on a terminal with a light
// background of its own: the lines the shell wrote before the start come
// back as they were, on the screen and in the scrollback, and only the
// program's last words follow them, in the terminal's own colours.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;
using namespace reader_session;

constexpr std::uint32_t kBlackInk = 0x000000;
constexpr std::uint32_t kWhitePaper = 0xFFFFFF;
constexpr int kShellLines = 40;
constexpr std::string_view kImportant = "important";
constexpr std::string_view kBanner = "Thanks for reading Vorne #1. See you soon!";
constexpr std::string_view kReportStart = "vorne: File not found in module TEMP     at address ";
constexpr std::string_view kFileNote = "vorne: vorne1.dat: not found in ";
constexpr int kFileNotFound = 53;
constexpr int kTallerRows = 30;
constexpr auto kStillWaiting = 700ms;

// What `seq 1 40; echo important` leaves, the terminal's line discipline
// turning each line feed into a return and a line feed.
std::string shell_lines() {
  std::string text;
  for (int n = 1; n <= kShellLines; ++n) text += std::to_string(n) + "\r\n";
  return text + std::string(kImportant) + "\r\n";
}

std::vector<std::string> shell_line_texts() {
  std::vector<std::string> lines;
  for (int n = 1; n <= kShellLines; ++n) lines.push_back(std::to_string(n));
  lines.emplace_back(kImportant);
  return lines;
}

class ReaderEndTest : public ReaderSession {
 protected:
  e2e::PtyOptions light_terminal() const {
    e2e::PtyOptions options = session_options();
    options.default_fg_rgb = kBlackInk;
    options.default_bg_rgb = kWhitePaper;
    options.screen_before = shell_lines();
    options.stderr_file = scratch_.path() / "stderr";
    return options;
  }

  std::string standard_error() const { return file_text(scratch_.path() / "stderr"); }

  // The scrollback and then the screen's rows down to the cursor's, the
  // rows without text left out (a resize may leave blank ones between).
  std::vector<std::string> lines_in_the_terminal() const {
    std::vector<std::string> lines;
    for (const std::string& line : terminal_->scrollback()) {
      if (!line.empty()) lines.push_back(line);
    }
    for (int row = 1; row <= terminal_->cursor().row; ++row) {
      const std::string text = terminal_->row_text_trimmed(row);
      if (!text.empty()) lines.push_back(text);
    }
    return lines;
  }

  // Every cell on the screen in the terminal's own colours, and nothing
  // below the cursor's row.
  void expect_terminal_colours_throughout() const {
    ASSERT_FALSE(terminal_->on_alternate_screen());
    for (int row = 1; row <= terminal_->rows(); ++row) {
      if (row > terminal_->cursor().row) {
        ASSERT_EQ(terminal_->row_text_trimmed(row), "") << terminal_->screen_dump();
      }
      for (int col = 1; col <= terminal_->cols(); ++col) {
        const e2e::TerminalCell cell = terminal_->cell(row, col);
        ASSERT_TRUE(cell.fg_default && cell.bg_default && !cell.reverse)
            << "(" << row << "," << col << ") has colours of its own\n"
            << terminal_->screen_dump();
      }
    }
    EXPECT_TRUE(terminal_->pen_is_default());
    EXPECT_EQ(terminal_->cursor().col, 1);
  }

  void remove_title_image() const { std::filesystem::remove(issue_.path() / kTitleImageFile); }

  e2e::ScratchDirectory scratch_;
};

TEST_F(ReaderEndTest, QuitLeavesTheShellsLinesAndTheBanner) {
  start(light_terminal());
  ASSERT_TRUE(shows_bar());
  const std::optional<int> status = quit();
  ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, 0);
  std::vector<std::string> expected = shell_line_texts();
  expected.emplace_back(kBanner);
  EXPECT_EQ(lines_in_the_terminal(), expected) << terminal_->screen_dump();
  ASSERT_NO_FATAL_FAILURE(expect_terminal_colours_throughout());
  EXPECT_EQ(standard_error(), "");
  expect_terminal_restored();
}

// The report and its key prompt show on the run's screen as they always
// did; after the key the shell's lines come back and standard error tells
// the report once, then the file it is about.
TEST_F(ReaderEndTest, RunTimeErrorLeavesTheShellsLinesAndTellsTheReportOnce) {
  remove_title_image();
  start(light_terminal());
  ASSERT_TRUE(shows([&] { return terminal_->row_text_trimmed(kPromptRow) == kPrompt; },
                    "report and prompt"));
  terminal_->pump(kStillWaiting);  // past the pause in which keys are dropped
  ASSERT_TRUE(terminal_->send_char(U'k'));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after a key";
  EXPECT_EQ(*status, kFileNotFound);
  EXPECT_EQ(lines_in_the_terminal(), shell_line_texts()) << terminal_->screen_dump();
  ASSERT_NO_FATAL_FAILURE(expect_terminal_colours_throughout());
  const std::string said = standard_error();
  const std::size_t report_end = said.find('\n');
  ASSERT_NE(report_end, std::string::npos) << said;
  EXPECT_TRUE(said.starts_with(kReportStart)) << said;
  EXPECT_TRUE(said.substr(report_end + 1).starts_with(kFileNote)) << said;
  EXPECT_EQ(said.find(kReportStart, 1), std::string::npos) << "told twice: " << said;
  expect_terminal_restored();
}

TEST_F(ReaderEndTest, SignalLeavesTheShellsLinesAndNothingMore) {
  start(light_terminal());
  ASSERT_TRUE(shows_bar());
  terminal_->send_signal(SIGTERM);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
  EXPECT_EQ(*status, kSignalStatusBase + SIGTERM);
  EXPECT_EQ(lines_in_the_terminal(), shell_line_texts()) << terminal_->screen_dump();
  ASSERT_NO_FATAL_FAILURE(expect_terminal_colours_throughout());
  EXPECT_EQ(standard_error(), "");
  expect_terminal_restored();
}

// A terminal made taller and then as short as the screen again: no row of
// the run's screen is scrolled out into the shell's scrollback.
TEST_F(ReaderEndTest, ResizeLeavesNoRowOfTheScreenInTheScrollback) {
  start(light_terminal());
  ASSERT_TRUE(shows_bar());
  terminal_->resize(kTallerRows, kCols);
  ASSERT_TRUE(settles(kStillWaiting));
  terminal_->resize(kRows, kCols);
  ASSERT_TRUE(settles(kStillWaiting));
  ASSERT_TRUE(shows_bar());
  const std::optional<int> status = quit();
  ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
  std::vector<std::string> expected = shell_line_texts();
  expected.emplace_back(kBanner);
  EXPECT_EQ(lines_in_the_terminal(), expected) << terminal_->screen_dump();
  ASSERT_NO_FATAL_FAILURE(expect_terminal_colours_throughout());
}

}  // namespace
