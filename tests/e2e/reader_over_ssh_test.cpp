// Serving an issue over SSH: an OpenSSH server of the test's own forces every
// login into the reader, as the manual's reading room does. A client logged in
// with ssh -tt reaches the title in the size its terminal has, follows a
// resize, and quits; a connection that drops ends its reader.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "e2e/pty_terminal.h"
#include "e2e/reader_session.h"
#include "e2e/ssh_server.h"

namespace {

using reader_session::kExitTimeout;
using reader_session::kScreenTimeout;

constexpr int kQuitColumn = 72;
constexpr auto kPause = std::chrono::milliseconds(20);

class ReaderOverSsh : public testing::Test {
 protected:
  void SetUp() override {
#ifndef VORNE_SSHD
    GTEST_SKIP() << "no sshd (Debian's openssh-server) when this was built";
#else
    std::string reason;
    if (!e2e::PtyTerminal::available(&reason)) GTEST_SKIP() << reason;
    issue_.copy_files_from(VORNE_SAMPLE_ISSUE);
    const std::string command =
        "'" + std::string(VORNE_BINARY) + "' '" + issue_.path().string() + "'";
    server_ = std::make_unique<e2e::SshServer>(
        e2e::SshPrograms{VORNE_SSHD, VORNE_SSH, VORNE_SSH_KEYGEN}, command);
#endif
  }

  void log_in() {
    terminal_ = std::make_unique<e2e::PtyTerminal>(
        server_->client({{"TERM", "xterm-256color"}, {"COLORTERM", ""}, {"LC_ALL", "C.UTF-8"}}));
  }

  testing::AssertionResult shows(const std::function<bool()>& done, const char* what) {
    if (terminal_->wait_until(done, kScreenTimeout)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no " << what << ":\n"
                                       << terminal_->screen_dump() << "\nsshd:\n"
                                       << server_->log();
  }

  testing::AssertionResult shows_title() {
    return shows([&] { return terminal_->text(2, kQuitColumn, 4) == "Quit"; }, "title");
  }

  std::vector<pid_t> readers() const {
    return server_->processes_of(VORNE_BINARY);
  }

  // Whether the reader processes of the server are all gone in time.
  testing::AssertionResult readers_end() {
    for (const auto deadline = std::chrono::steady_clock::now() + kExitTimeout;
         !readers().empty();) {
      if (std::chrono::steady_clock::now() > deadline) {
        return testing::AssertionFailure() << readers().size() << " readers left";
      }
      std::this_thread::sleep_for(kPause);
    }
    return testing::AssertionSuccess();
  }

  e2e::ScratchDirectory issue_;
  std::unique_ptr<e2e::SshServer> server_;
  std::unique_ptr<e2e::PtyTerminal> terminal_;
};

// TERM and the size come with the client's request for a terminal, a new
// size with its window-change message.
TEST_F(ReaderOverSsh, ReachesTheTitleFollowsTheSizeAndQuits) {
  log_in();
  ASSERT_TRUE(shows_title());
  EXPECT_EQ(readers().size(), 1u);
  EXPECT_EQ(terminal_->cell(2, kQuitColumn).fg_index, 16) << "TERM=xterm-256color's palette";
  terminal_->resize(20, 60);
  EXPECT_TRUE(
      shows([&] { return terminal_->screen_dump().find("at least 80x25") != std::string::npos; },
            "size notice"));
  terminal_->resize(25, 80);
  ASSERT_TRUE(shows_title());
  for (int step = 0; step < reader_session::kQuitSteps; ++step) {
    ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  }
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  EXPECT_EQ(terminal_->wait_exit(kExitTimeout), 0);
  EXPECT_TRUE(readers_end());
}

// The client goes, and the connection with it: sshd hangs up the reader's
// terminal, and the reader ends.
TEST_F(ReaderOverSsh, ADroppedConnectionEndsItsReader) {
  log_in();
  ASSERT_TRUE(shows_title());
  ASSERT_EQ(readers().size(), 1u);
  terminal_->send_signal(SIGKILL);
  EXPECT_TRUE(readers_end());
}

}  // namespace
