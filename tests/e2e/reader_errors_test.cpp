// The reader binary in a pseudo-terminal when it cannot go on: the run-time
// error report for a missing file, also one its catalog file names, and
// being told to terminate.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>

#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;
using namespace reader_session;

// How long the report must stay up without a key to count as waiting.
constexpr auto kStillWaiting = 500ms;

constexpr int kFileNotFound = 53;

// The report starts with CR LF from the top left corner.
constexpr int kMessageRow = 2;
constexpr int kGapRow = 3;
constexpr std::string_view kMessageStart = "File not found in module TEMP     at address ";
const std::regex kLocation("^[0-9A-F]{4}:[0-9A-F]{4}$");

class ReaderErrorsTest : public ReaderSession {
 protected:
  // Standard error goes to a file, so that what it says after the end
  // neither hides nor moves the screen.
  void start_with_keys_from(std::filesystem::path stdin_file) {
    e2e::PtyOptions options = session_options();
    options.stdin_file = std::move(stdin_file);
    options.stderr_file = errors_.path() / "stderr";
    start(std::move(options));
  }

  std::string standard_error() const { return file_text(errors_.path() / "stderr"); }

  e2e::ScratchDirectory errors_;

  void remove_title_image() const { std::filesystem::remove(issue_.path() / kTitleImageFile); }

  void expect_file_not_found_message() const {
    const std::string message = terminal_->row_text_trimmed(kMessageRow);
    ASSERT_EQ(message.substr(0, kMessageStart.size()), kMessageStart) << terminal_->screen_dump();
    const std::string location = message.substr(kMessageStart.size());
    EXPECT_TRUE(std::regex_match(location, kLocation)) << "location \"" << location << "\"";
    EXPECT_EQ(terminal_->row_text_trimmed(kGapRow), "");
  }
};

TEST_F(ReaderErrorsTest, MissingTitleImageIsReportedAndWaitsForAKey) {
  remove_title_image();
  start();
  ASSERT_TRUE(terminal_->wait_until(
      [&] { return terminal_->row_text_trimmed(kPromptRow) == kPrompt; }, kScreenTimeout))
      << terminal_->screen_dump();
  expect_file_not_found_message();

  terminal_->pump(kStillWaiting);
  ASSERT_TRUE(terminal_->running()) << "ended without a key";
  ASSERT_TRUE(terminal_->send_char(U'k'));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after a key:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, kFileNotFound);
  expect_terminal_restored();
}

TEST_F(ReaderErrorsTest, MissingTitleImageWithKeysFromAFileEndsWithoutPrompt) {
  remove_title_image();
  const e2e::ScratchDirectory input;
  const std::filesystem::path empty_input = input.path() / "no-keys";
  std::ofstream{empty_input}.close();
  start_with_keys_from(empty_input);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, kFileNotFound);
  EXPECT_EQ(terminal_->output().find(kPrompt), std::string::npos) << terminal_->screen_dump();
  expect_terminal_restored();
  // Once the shell's screen is back, standard error tells the report again
  // and says which file and where.
  const std::string said = standard_error();
  const std::size_t report_end = said.find('\n');
  ASSERT_NE(report_end, std::string::npos) << said;
  const std::string report = said.substr(0, report_end);
  const std::string told_start = "vorne: " + std::string(kMessageStart);
  ASSERT_TRUE(report.starts_with(told_start)) << said;
  EXPECT_TRUE(std::regex_match(report.substr(told_start.size()), kLocation)) << said;
  EXPECT_EQ(said.substr(report_end + 1), "vorne: vorne1.dat: not found in " +
                                             issue_.path().string() +
                                             " (start vorne in an issue's directory, or give it "
                                             "as an argument)\n");
}

// A file the catalog file names is opened when it is needed, as the built-in
// catalog's are: a missing one is the run-time error.
TEST_F(ReaderErrorsTest, AMissingFileTheCatalogNamesIsTheRunTimeError) {
  std::ofstream(issue_.path() / "vorne.toml") << R"(title_image = "gone.dat"
banner = "Bye."
[[menu]]
name = "News"
[[menu.item]]
label = "One"
article = "vrnintro.dat"
marker = "Begin1"
[[menu.item]]
label = "Two"
background = "Vorne2.dat"
)";
  start();
  ASSERT_TRUE(terminal_->wait_until(
      [&] { return terminal_->row_text_trimmed(kPromptRow) == kPrompt; }, kScreenTimeout))
      << terminal_->screen_dump();
  expect_file_not_found_message();
  terminal_->pump(kStillWaiting);  // past the pause that drops keys struck with the failure
  ASSERT_TRUE(terminal_->send_char(U'k'));
  EXPECT_EQ(terminal_->wait_exit(kExitTimeout), kFileNotFound);
  expect_terminal_restored();
}

TEST_F(ReaderErrorsTest, TerminateSignalWhileTheBarWaitsRestoresTheTerminal) {
  start();
  const auto introduction_lit = [&] {
    for (std::size_t i = 0; i < kIntroduction.size(); ++i) {
      const e2e::TerminalCell cell =
          terminal_->cell(kBarRow, kIntroductionColumn + static_cast<int>(i));
      if (cell.ch != static_cast<char32_t>(kIntroduction[i]) || cell.fg_rgb != kWhite ||
          cell.bg_rgb != kLightGrey) {
        return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(terminal_->wait_until(introduction_lit, kScreenTimeout)) << terminal_->screen_dump();
  terminal_->send_signal(SIGTERM);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
  EXPECT_EQ(*status, kSignalStatusBase + SIGTERM);
  expect_terminal_restored();
}

}  // namespace
