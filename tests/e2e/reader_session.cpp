#include "e2e/reader_session.h"

#include <pwd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <utility>

namespace reader_session {
namespace {

using namespace std::chrono_literals;

// Where the user database has no nobody: the number Debian gives it.
constexpr uid_t kNobody = 65534;

constexpr std::string_view kReportTail = " in module TEMP     at address ";
constexpr std::size_t kLocationLength = 9;
// A key struck together with the failure does not answer the prompt.
constexpr auto kPromptIgnoresKeys = 500ms;

}  // namespace

std::pair<uid_t, gid_t> nobody() {
  const passwd* entry = getpwnam("nobody");
  return {entry ? entry->pw_uid : kNobody, entry ? entry->pw_gid : kNobody};
}

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string numbered_article(std::string_view title, int count,
                             const std::function<std::string(int)>& line) {
  std::string file = "Begin1\r\n" + std::string(title) + "\r\nSomeone\r\n" +
                     std::to_string(count + 1) + "\r\n--\r\n";
  for (int n = 1; n <= count; ++n) file += line(n) + "\r\n";
  return file + "<EOF>\r\n";
}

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

testing::AssertionResult ReaderSession::at_rest() {
  const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
  std::optional<long long> before = terminal_->context_switches();
  long long woken = 0;
  while (before && std::chrono::steady_clock::now() < deadline) {
    terminal_->pump(kRestStretch);
    const std::optional<long long> after = terminal_->context_switches();
    if (!after) break;
    if (*after == *before) return testing::AssertionSuccess();
    woken = *after - *before;
    before = after;
  }
  if (!before) return testing::AssertionFailure() << "no context switches to read";
  return testing::AssertionFailure() << "never at rest: woken " << woken << " times in the last "
                                     << kRestStretch.count() << " ms";
}

testing::AssertionResult ReaderSession::ends_having_written(int status,
                                                            const std::string& written) {
  const std::optional<int> exit_status = terminal_->wait_exit(kExitTimeout);
  if (!exit_status) return testing::AssertionFailure() << "still running";
  if (*exit_status != status) {
    return testing::AssertionFailure() << "exit status " << *exit_status << ", not " << status;
  }
  if (terminal_->output() != written) {
    return testing::AssertionFailure() << "wrote \"" << terminal_->output() << "\"";
  }
  return testing::AssertionSuccess();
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

void ReaderSession::open_first_article() {
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_introduction_menu("menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_viewer());
}

std::optional<int> ReaderSession::quit() {
  for (int i = 0; i < kQuitSteps; ++i) {
    if (!terminal_->send_key(VTERM_KEY_RIGHT)) return std::nullopt;
  }
  if (!terminal_->send_key(VTERM_KEY_ENTER)) return std::nullopt;
  return terminal_->wait_exit(kExitTimeout);
}

testing::AssertionResult ReaderSession::shows_report(std::string_view message) {
  const std::string start = std::string(message) + std::string(kReportTail);
  std::optional<int> message_row;
  const testing::AssertionResult shown = shows(
      [&] {
        message_row = terminal_->find_row(start);
        return message_row && terminal_->find_row(kPrompt).has_value();
      },
      "error report");
  if (!shown) return shown;
  const std::string location =
      terminal_->row_text_trimmed(*message_row).substr(start.size(), kLocationLength);
  if (!std::regex_match(location, std::regex("^[0-9A-F]{4}:[0-9A-F]{4}$"))) {
    return testing::AssertionFailure() << "location \"" << location << "\"";
  }
  if (terminal_->find_row(kPrompt) != *message_row + 2) {
    return testing::AssertionFailure() << "the prompt is not two rows below the message:\n"
                                       << terminal_->screen_dump();
  }
  return testing::AssertionSuccess();
}

void ReaderSession::expect_key_ends_with(int status) {
  terminal_->pump(kPromptIgnoresKeys);
  ASSERT_TRUE(terminal_->send_char(U'k'));
  const std::optional<int> ended = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(ended.has_value()) << "still running after a key:\n" << terminal_->screen_dump();
  EXPECT_EQ(*ended, status);
}

void ReaderSession::expect_terminal_restored() const {
  ASSERT_TRUE(terminal_->termios_after().has_value());
  EXPECT_EQ(e2e::termios_difference(terminal_->termios_before(), *terminal_->termios_after()), "");
  EXPECT_TRUE(terminal_->cursor_visible());
  EXPECT_TRUE(terminal_->autowrap());
}

}  // namespace reader_session
