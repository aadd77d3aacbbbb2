// The reader binary held up from outside: a data file that is a pipe whose
// writer stays silent, standard output that nobody reads, keys that come
// slowly through a pipe, a wait that the system refuses. Signals still end
// it with the terminal restored, and it never spins.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "case_names.h"
#include "e2e/held_pipe.h"
#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;
using namespace reader_session;
namespace fs = std::filesystem;
using e2e::HeldPipe;

constexpr auto kBlockedExitTime = 3s;
// A wait that keeps failing ends the run after a second of failures.
constexpr auto kFailedWaitExitTime = 5s;
constexpr auto kFailedWaitProcessorTime = 250ms;
constexpr std::string_view kFailedWaitReport = "vorne: cannot wait for input";
constexpr int kDeviceFailureStatus = 255;
constexpr int kPastEndOfFile = 62;
constexpr std::string_view kPastEndOfFileReport = "Input past end of file";
// Two pages: the program waits once they hold more than one page.
constexpr int kSmallPipe = 8192;
constexpr int kPage = 4096;
constexpr int kMostKeysToFillAPipe = 4000;
constexpr auto kBetweenKeys = 2ms;
// The bar's second entry, lit once Right moved there.
constexpr int kArticlesColumn = 23;
constexpr std::string_view kArticles = "Articles";

struct SignalName {
  int number;
  const char* name;
};
constexpr SignalName kSignals[] = {{SIGTERM, "SIGTERM"},
                                   {SIGHUP, "SIGHUP"},
                                   {SIGQUIT, "SIGQUIT"},
                                   {SIGINT, "SIGINT"},
                                   {SIGUSR1, "SIGUSR1"}};

std::string signal_name(const testing::TestParamInfo<SignalName>& info) {
  return info.param.name;
}

class BlockingTest : public ReaderSession {
 protected:
  // The reader at rest at the bar, then allowed at most that many open files.
  void limit_descriptors_at_rest(rlim_t most) {
    e2e::PtyOptions options = session_options();
    // A leak check at the end of a sanitized build needs descriptors of its
    // own; where the program may open none, it has none to check with.
    options.environment.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
    start(std::move(options));
    ASSERT_TRUE(shows_bar());
    ASSERT_TRUE(at_rest());
    const rlimit limit = {most, most};
    ASSERT_EQ(prlimit(terminal_->pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
  }

  void expect_ends_on(int signal_number) {
    terminal_->send_signal(signal_number);
    const std::optional<int> status = terminal_->wait_exit(kBlockedExitTime);
    ASSERT_TRUE(status.has_value())
        << "still running " << kBlockedExitTime.count() << " s after the signal:\n"
        << terminal_->screen_dump();
    EXPECT_EQ(*status, kSignalStatusBase + signal_number);
    expect_terminal_restored();
  }
};

class SilentDataFileTest : public BlockingTest, public testing::WithParamInterface<SignalName> {};

// The article a pipe whose writer never writes: opening it reads it, and the
// read waits until the signal.
TEST_P(SilentDataFileTest, ASignalEndsTheRead) {
  const HeldPipe article(issue_.path() / kIntroArticleFile);
  ASSERT_TRUE(article.ready());
  start();
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_introduction_menu("Introduction menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(at_rest()) << "not waiting for the article";
  expect_ends_on(GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(EverySignal, SilentDataFileTest, testing::ValuesIn(kSignals), signal_name);

// The title picture such a pipe: the first thing the reader reads.
TEST_F(BlockingTest, ASignalEndsTheReadOfTheFirstPicture) {
  const HeldPipe title(issue_.path() / kTitleImageFile);
  ASSERT_TRUE(title.ready());
  start();
  ASSERT_TRUE(at_rest()) << "not waiting for the picture";
  expect_ends_on(SIGTERM);
}

// A pipe that nobody holds open for writing is an empty file: its open
// does not wait for a writer.
TEST_F(BlockingTest, APipeWithoutAWriterReadsAsEmpty) {
  const fs::path path = issue_.path() / kIntroArticleFile;
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
  start();
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_introduction_menu("Introduction menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows([&] { return terminal_->find_row(kPastEndOfFileReport).has_value(); },
                    "report of the empty article"));
  ASSERT_TRUE(at_rest()) << "not waiting at the prompt";
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << terminal_->screen_dump();
  EXPECT_EQ(*status, kPastEndOfFile);
}

// Standard output a pipe nobody reads: with it redirected the menus print
// there, until a write finds the pipe full and waits.
TEST_F(BlockingTest, ASignalEndsAWriteToAFullStandardOutput) {
  const fs::path path = issue_.path() / "output";
  const HeldPipe output(path);
  ASSERT_TRUE(output.ready());
  ASSERT_GE(fcntl(output.fd(), F_SETPIPE_SZ, kSmallPipe), 0);
  e2e::PtyOptions options = session_options();
  options.stdout_file = path;
  start(std::move(options));
  int keys = 0;
  // Each key prints the bar again; once the pipe is full, the program waits.
  while (output.unread_bytes() <= kPage && keys < kMostKeysToFillAPipe) {
    ASSERT_TRUE(terminal_->send_key(keys % 2 == 0 ? VTERM_KEY_RIGHT : VTERM_KEY_LEFT));
    terminal_->pump(kBetweenKeys);
    ++keys;
  }
  ASSERT_GT(output.unread_bytes(), kPage) << "the output never filled the pipe";
  ASSERT_TRUE(at_rest()) << "not waiting for room in the pipe";
  expect_ends_on(SIGTERM);
}

// Keys from a pipe that come slowly: between them the screen shows what the
// last key did.
TEST_F(BlockingTest, KeysFromASlowPipeSeeTheScreenBetweenThem) {
  const fs::path path = issue_.path() / "keys";
  HeldPipe keys(path);
  ASSERT_TRUE(keys.ready());
  e2e::PtyOptions options = session_options();
  options.stdin_file = path;
  start(std::move(options));
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(keys.write_bytes("\r"));
  ASSERT_TRUE(shows_introduction_menu("Introduction menu after Enter"));
  keys.close_writer();
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "the end of the keys did not end the program";
  EXPECT_EQ(*status, 0);
  expect_terminal_restored();
}

// Too low a limit of open files for the descriptors a wait watches: the
// wait watches the one it needs most, and the program goes on.
TEST_F(BlockingTest, AWaitWithTooFewDescriptorsGoesOn) {
  limit_descriptors_at_rest(1);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  ASSERT_TRUE(shows([&] { return lit(kBarRow, kArticlesColumn, kArticles); }, "Articles lit"));
  ASSERT_TRUE(at_rest());
  expect_ends_on(SIGTERM);
}

// The system refuses every wait (no descriptor may be open at all): the
// program does not spin, and ends saying why.
TEST_F(BlockingTest, AWaitThatKeepsFailingEndsTheRunWithAReport) {
  limit_descriptors_at_rest(0);
  if (HasFatalFailure()) return;
  const std::optional<std::chrono::microseconds> before = terminal_->cpu_time();
  // A key makes the program wait again, now with the limit in force.
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  const std::optional<int> status = terminal_->wait_exit(kFailedWaitExitTime);
  ASSERT_TRUE(status.has_value()) << "still running with every wait failing";
  EXPECT_EQ(*status, kDeviceFailureStatus);
  expect_terminal_restored();
  EXPECT_TRUE(terminal_->find_row(kFailedWaitReport).has_value()) << terminal_->screen_dump();
  const std::optional<std::chrono::microseconds> after = terminal_->cpu_time();
  ASSERT_TRUE(before.has_value() && after.has_value());
  EXPECT_LT(*after - *before, kFailedWaitProcessorTime) << "the failing wait spins";
}

}  // namespace
