#include "e2e/reader_session.h"

#include <string>
#include <utility>

namespace reader_session {

void ReaderSession::SetUp() {
  std::string reason;
  if (!e2e::PtyTerminal::available(&reason)) {
    GTEST_SKIP() << "no usable pseudo-terminal: " << reason;
  }
  issue_.copy_files_from(VORNE_SAMPLE_ISSUE);
}

void ReaderSession::use_issue(const std::filesystem::path& source) {
  for (const auto& entry : std::filesystem::directory_iterator(issue_.path())) {
    std::filesystem::remove_all(entry.path());
  }
  issue_.copy_files_from(source);
}

e2e::PtyOptions ReaderSession::session_options() const {
  e2e::PtyOptions options;
  options.program = VORNE_BINARY;
  options.working_directory = issue_.path();
  return options;
}

void ReaderSession::start(e2e::PtyOptions options) {
  terminal_ = std::make_unique<e2e::PtyTerminal>(std::move(options));
}

testing::AssertionResult ReaderSession::shows(const std::function<bool()>& done, const char* what) {
  if (terminal_->wait_until(done, kScreenTimeout)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no " << what << ":\n" << terminal_->screen_dump();
}

testing::AssertionResult ReaderSession::settles(std::chrono::milliseconds quiet) {
  if (terminal_->wait_until_quiet(quiet, kScreenTimeout)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "output does not stop:\n" << terminal_->screen_dump();
}

bool ReaderSession::lit(int row, int column, std::string_view text) const {
  return terminal_->text(row, column, static_cast<int>(text.size())) == text &&
         terminal_->cell(row, column).fg_rgb == kWhite;
}

testing::AssertionResult ReaderSession::shows_bar() {
  return shows([&] { return lit(kBarRow, kIntroductionColumn, kIntroduction); }, "bar");
}

testing::AssertionResult ReaderSession::shows_introduction_menu(const char* what) {
  return shows([&] { return lit(kFirstItemRow, kIntroductionItemColumn, kFirstArticle); }, what);
}

testing::AssertionResult ReaderSession::shows_viewer() {
  return shows([&] { return terminal_->row_text(kHelpRow).find(kViewerHelp) != std::string::npos; },
               "viewer");
}

void ReaderSession::expect_terminal_restored() const {
  ASSERT_TRUE(terminal_->termios_after().has_value());
  EXPECT_EQ(e2e::termios_difference(terminal_->termios_before(), *terminal_->termios_after()), "");
  EXPECT_TRUE(terminal_->cursor_visible());
  EXPECT_TRUE(terminal_->autowrap());
}

}  // namespace reader_session
