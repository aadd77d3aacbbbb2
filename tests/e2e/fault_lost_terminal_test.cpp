// The reader binary without the terminal it expects: no controlling
// terminal, a terminal it may not open by name, too few descriptors to open
// one, standard handles closed, a terminal type that cannot show the screen,
// or no terminal at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case_names.h"
#include "e2e/reader_session.h"

namespace {

using namespace reader_session;
namespace fs = std::filesystem;

constexpr int kNoScreenStatus = 1;
constexpr std::string_view kProgramPrefix = "vorne: ";
// A descriptor's file status flags as /proc/PID/fdinfo shows them, in octal.
constexpr std::string_view kFlagsLine = "flags:";
constexpr int kOctal = 8;

class LostTerminalTest : public ReaderSession {
 protected:
  // Standard error to a file, to be read after the end.
  e2e::PtyOptions options_with_stderr_file() const {
    e2e::PtyOptions options = session_options();
    options.stderr_file = scratch_.path() / "stderr";
    return options;
  }
  std::string standard_error() const { return file_text(scratch_.path() / "stderr"); }

  // A whole run: the bar, Quit, the banner left behind and the terminal as it was.
  void expect_a_normal_run() {
    ASSERT_TRUE(shows_bar());
    const std::optional<int> status = quit();
    ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(terminal_->row_text_trimmed(1), "Thanks for reading Vorne #1. See you soon!");
    expect_terminal_restored();
  }

  e2e::ScratchDirectory scratch_;
};

// Under setsid, say: the standard handles are on a terminal that is no
// controlling one, so /dev/tty cannot be opened.
TEST_F(LostTerminalTest, WithoutAControllingTerminalTheStandardHandlesTerminalIsUsed) {
  e2e::PtyOptions options = session_options();
  options.controlling_terminal = false;
  start(std::move(options));
  expect_a_normal_run();
}

// su - user -c from root's terminal: no controlling terminal, and the
// standard handles on a terminal whose device the user may not open. The
// run has the terminal through the handles; after it their open file blocks
// again, as the shell that reads it next expects.
TEST_F(LostTerminalTest, ATerminalTheUserMayNotOpenIsUsedThroughTheStandardHandles) {
  if (geteuid() != 0) GTEST_SKIP() << "only root runs the reader as another user on its terminal";
  fs::permissions(issue_.path(), kReadableByAll);
  e2e::PtyOptions options = session_options();
  options.controlling_terminal = false;
  options.terminal_for_owner_only = true;
  options.run_as = nobody();
  // The shell's standard input is the reader's: its flags once the reader ended.
  options.program = "/bin/sh";
  options.arguments = {"-c", "\"$0\" && grep '^flags:' /proc/self/fdinfo/0", VORNE_BINARY};
  start(std::move(options));
  expect_a_normal_run();
  const std::optional<int> row = terminal_->find_row(kFlagsLine);
  ASSERT_TRUE(row.has_value()) << terminal_->screen_dump();
  const std::string flags = terminal_->row_text_trimmed(*row).substr(kFlagsLine.size());
  EXPECT_EQ(std::stol(flags, nullptr, kOctal) & O_NONBLOCK, 0) << "flags:" << flags;
}

// Five descriptors: the three standard ones, one for the terminal and one
// for the data file being read.
TEST_F(LostTerminalTest, WithFewDescriptorsTheTerminalIsOpenedFirst) {
  e2e::PtyOptions options = session_options();
  options.descriptor_limit = 5;
  start(std::move(options));
  expect_a_normal_run();
}

TEST_F(LostTerminalTest, WithNoTerminalAtAllOneLineSaysSoAndNothingRuns) {
  e2e::PtyOptions options = options_with_stderr_file();
  options.controlling_terminal = false;
  options.stdin_file = scratch_.path() / "keys";
  options.stdout_file = scratch_.path() / "stdout";
  std::ofstream{scratch_.path() / "keys"}.close();
  start(std::move(options));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running without a terminal";
  EXPECT_EQ(*status, kNoScreenStatus);
  const std::string said = standard_error();
  EXPECT_TRUE(said.starts_with(std::string(kProgramPrefix) + "no terminal to show the screen on"))
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
  EXPECT_EQ(file_text(scratch_.path() / "stdout"), "");
  EXPECT_EQ(terminal_->output(), "");
}

TEST_F(LostTerminalTest, DumbTerminalIsRefusedInOneLineBeforeAnythingIsSent) {
  e2e::PtyOptions options = options_with_stderr_file();
  options.environment.emplace_back("TERM", "dumb");
  std::erase_if(options.environment, [](const auto& setting) {
    return setting.first == "TERM" && setting.second != "dumb";
  });
  start(std::move(options));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running on a dumb terminal";
  EXPECT_EQ(*status, kNoScreenStatus);
  const std::string said = standard_error();
  EXPECT_TRUE(said.starts_with(kProgramPrefix)) << said;
  EXPECT_NE(said.find("TERM=dumb"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
  EXPECT_EQ(terminal_->output(), "");
  expect_terminal_restored();
}

struct ClosedHandlesCase {
  const char* name;
  std::vector<int> closed;
};

class ClosedHandlesTest : public ReaderSession,
                          public testing::WithParamInterface<ClosedHandlesCase> {};

// A closed standard input is an empty one: its end ends the run at once.
TEST_P(ClosedHandlesTest, ClosedStandardInputEndsTheRunAsAnEmptyOneDoes) {
  e2e::PtyOptions options = session_options();
  options.closed_handles = GetParam().closed;
  start(std::move(options));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(terminal_->on_alternate_screen()) << terminal_->screen_dump();
  expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(
    Handles, ClosedHandlesTest,
    testing::Values(ClosedHandlesCase{"Input", {STDIN_FILENO}},
                    ClosedHandlesCase{"InputAndOutput", {STDIN_FILENO, STDOUT_FILENO}},
                    ClosedHandlesCase{"All", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}}),
    [](const testing::TestParamInfo<ClosedHandlesCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
