// The reader binary in a pseudo-terminal when it cannot go on: the run-time
// error report for a missing file, also one its catalog file names, and
// being told to terminate.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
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
constexpr int kInputPastEnd = 62;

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
  // Standard input an empty file: the end comes without a key.
  void start_without_keys() {
    const std::filesystem::path empty_input = errors_.path() / "no-keys";
    std::ofstream{empty_input}.close();
    start_with_keys_from(empty_input);
  }
  void start_with_standard_error_to_a_file() {
    e2e::PtyOptions options = session_options();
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
  start_without_keys();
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

// The README and the manual page show the report of a missing title image
// as the reader gives it, address and all: one example everywhere.
TEST_F(ReaderErrorsTest, TheDocumentsQuoteTheReportOfAMissingTitleImage) {
  remove_title_image();
  start();
  ASSERT_TRUE(terminal_->wait_until(
      [&] { return terminal_->row_text_trimmed(kPromptRow) == kPrompt; }, kScreenTimeout))
      << terminal_->screen_dump();
  const std::string report = terminal_->row_text_trimmed(kMessageRow);
  ASSERT_EQ(report.rfind(kMessageStart, 0), 0u) << terminal_->screen_dump();
  terminal_->pump(kStillWaiting);
  ASSERT_TRUE(terminal_->send_char(U'k'));
  ASSERT_EQ(terminal_->wait_exit(kExitTimeout), kFileNotFound);
  const std::regex quoted("File not found in module TEMP +at address [0-9A-F]{4}:[0-9A-F]{4}");
  for (const char* document : {"README.md", "docs/vorne.1"}) {
    SCOPED_TRACE(document);
    const std::string text = file_text(std::filesystem::path(VORNE_SOURCE_DIR) / document);
    int quotes = 0;
    for (auto found = std::sregex_iterator(text.begin(), text.end(), quoted);
         found != std::sregex_iterator(); ++found, ++quotes) {
      EXPECT_EQ(found->str(), report) << "the reader reports it so; the example is to follow";
    }
    if (std::string_view(document).starts_with("docs/")) {
      EXPECT_GT(quotes, 0);
    }
  }
}

// A file the catalog file names is opened when it is needed, as the built-in
// catalog's are: a missing one is the run-time error. The note names the
// name the PC's rules cut it to; where the reader was started is no reason.
TEST_F(ReaderErrorsTest, AMissingFileTheCatalogNamesIsTheRunTimeError) {
  write_file(issue_.path() / "nightbus_title.dat", "");
  std::ofstream(issue_.path() / "vorne.toml") << R"(title_image = "nightbus_title.dat"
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
  start_with_standard_error_to_a_file();
  ASSERT_TRUE(terminal_->wait_until(
      [&] { return terminal_->row_text_trimmed(kPromptRow) == kPrompt; }, kScreenTimeout))
      << terminal_->screen_dump();
  expect_file_not_found_message();
  const std::string report = terminal_->row_text_trimmed(kMessageRow);
  terminal_->pump(kStillWaiting);  // past the pause that drops keys struck with the failure
  ASSERT_TRUE(terminal_->send_char(U'k'));
  EXPECT_EQ(terminal_->wait_exit(kExitTimeout), kFileNotFound);
  expect_terminal_restored();
  // The report again once the shell's screen is back, then the note.
  EXPECT_EQ(standard_error(), "vorne: " + report + "\nvorne: nightbus_title.dat: not found in " +
                                  issue_.path().string() +
                                  ": looked for as NIGHTBUS.DAT, since the PC's file names are cut "
                                  "to 8 characters and an extension of 3\n");
}

// An article file without its marker: the report on the screen, and a
// note that names the file and the marker.
TEST_F(ReaderErrorsTest, AMissingMarkerIsNamedOnStandardError) {
  write_file(issue_.path() / kIntroArticleFile, "Begin2\r\nT\r\nA\r\n2\r\n--\r\nx\r\n<EOF>\r\n");
  start_with_standard_error_to_a_file();
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_introduction_menu("Introduction menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_report("Input past end of file"));
  // The report's row, without what the picture shows beside it.
  const std::string row =
      terminal_->row_text_trimmed(*terminal_->find_row("Input past end of file"));
  const std::string report =
      row.substr(0, row.find(" at address ") + std::strlen(" at address 0000:0000"));
  terminal_->pump(kStillWaiting);
  ASSERT_TRUE(terminal_->send_char(U'k'));
  EXPECT_EQ(terminal_->wait_exit(kExitTimeout), kInputPastEnd);
  expect_terminal_restored();
  EXPECT_EQ(standard_error(),
            "vorne: " + report +
                "\nvorne: vrnintro.dat: marker \"Begin1\" not found as a whole line (in " +
                issue_.path().string() + ")\n");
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
