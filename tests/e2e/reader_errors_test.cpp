// The reader binary in a pseudo-terminal when it cannot go on: the run-time
// error report for a missing file, and being told to terminate.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "e2e/pty_terminal.h"

namespace {

using namespace std::chrono_literals;

// Generous: CI runs test executables side by side on a small machine.
constexpr auto kScreenTimeout = 10s;
constexpr auto kExitTimeout = 10s;
// How long the report must stay up without a key to count as waiting.
constexpr auto kStillWaiting = 500ms;

constexpr int kFileNotFound = 53;
constexpr int kSignalStatusBase = 128;

// The report starts with CR LF from the top left corner.
constexpr int kMessageRow = 2;
constexpr int kGapRow = 3;
constexpr int kPromptRow = 4;
constexpr std::string_view kMessageStart = "File not found in module TEMP     at address ";
constexpr std::string_view kPrompt = "Hit any key to return to system";
const std::regex kLocation("^[0-9A-F]{4}:[0-9A-F]{4}$");

constexpr int kBarRow = 2;
constexpr int kIntroductionColumn = 6;
constexpr std::string_view kIntroduction = "Introduction";
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kLightGrey = 0xAAAAAA;

class ReaderErrorsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!e2e::PtyTerminal::available(&reason)) {
      GTEST_SKIP() << "no usable pseudo-terminal: " << reason;
    }
    issue_.copy_files_from(VORNE_SAMPLE_ISSUE);
  }

  void start(std::optional<std::filesystem::path> stdin_file = std::nullopt) {
    e2e::PtyOptions options;
    options.program = VORNE_BINARY;
    options.working_directory = issue_.path();
    options.stdin_file = std::move(stdin_file);
    terminal_ = std::make_unique<e2e::PtyTerminal>(options);
  }

  void remove_title_image() const { std::filesystem::remove(issue_.path() / "vorne1.dat"); }

  void expect_file_not_found_message() const {
    const std::string message = terminal_->row_text_trimmed(kMessageRow);
    ASSERT_EQ(message.substr(0, kMessageStart.size()), kMessageStart) << terminal_->screen_dump();
    const std::string location = message.substr(kMessageStart.size());
    EXPECT_TRUE(std::regex_match(location, kLocation)) << "location \"" << location << "\"";
    EXPECT_EQ(terminal_->row_text_trimmed(kGapRow), "");
  }

  void expect_terminal_restored() const {
    ASSERT_TRUE(terminal_->termios_after().has_value());
    EXPECT_EQ(e2e::termios_difference(terminal_->termios_before(), *terminal_->termios_after()),
              "");
    EXPECT_TRUE(terminal_->cursor_visible());
    EXPECT_TRUE(terminal_->autowrap());
  }

  e2e::ScratchDirectory issue_;
  std::unique_ptr<e2e::PtyTerminal> terminal_;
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
  start(empty_input);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, kFileNotFound);
  expect_file_not_found_message();
  EXPECT_EQ(terminal_->output().find(kPrompt), std::string::npos) << terminal_->screen_dump();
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
