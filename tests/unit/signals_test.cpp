#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "case_names.h"
#include "temp_directory.h"

namespace {

namespace signals = platform::signals;

struct EndingSignal {
  const char* name;
  int number;
};

class EndingSignalTest : public ::testing::TestWithParam<EndingSignal> {};

// A signal whose default would end the process only asks the run to end.
TEST_P(EndingSignalTest, IsNotedNotObeyed) {
  const int number = GetParam().number;
  EXPECT_EXIT(
      {
        signals::watch();
        raise(number);
        _exit(signals::ending_signal());
      },
      ::testing::ExitedWithCode(number), "");
}

INSTANTIATE_TEST_SUITE_P(Some, EndingSignalTest,
                         ::testing::Values(EndingSignal{"Terminate", SIGTERM},
                                           EndingSignal{"User1", SIGUSR1},
                                           EndingSignal{"Alarm", SIGALRM},
                                           EndingSignal{"FileSizeLimit", SIGXFSZ},
                                           EndingSignal{"RealTime", SIGRTMIN + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sent by another process, a signal that faults raise ends the run in order too.
TEST(FaultSignalTest, SentFromOutsideIsNoted) {
  EXPECT_EXIT(
      {
        signals::watch();
        const pid_t sender = fork();
        if (sender == 0) {
          kill(getppid(), SIGABRT);
          _exit(0);
        }
        waitpid(sender, nullptr, 0);
        _exit(signals::ending_signal());
      },
      ::testing::ExitedWithCode(SIGABRT), "");
}

// A fault of the program itself: the terminal's modes and the bytes that
// undo the run's own go out at once, the flags of an open file shared with
// others are put back, and the fault ends the process. The open file is
// this process's, shared with the death test's child.
TEST(FaultSignalTest, OfTheProgramItselfRestoresTheTerminalAndEndsTheProcess) {
  const TempDirectory dir;
  const std::string terminal = (dir.path() / "terminal").string();
  const int fd = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const int flags_found = fcntl(fd, F_GETFL);
  EXPECT_EXIT(
      {
        signals::watch();
        fcntl(fd, F_SETFL, flags_found | O_NONBLOCK);
        signals::restore_on_fault(fd, termios{}, flags_found, "modes back");
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(fcntl(fd, F_GETFL), flags_found);
  close(fd);
  std::ifstream written(terminal);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "modes back");
}

TEST(WakePipeTest, ASignalMakesItReadable) {
  EXPECT_EXIT(
      {
        signals::watch();
        raise(SIGWINCH);
        char byte;
        const bool woken = read(signals::wake_descriptor(), &byte, 1) == 1;
        _exit(woken && signals::take_size_change() && !signals::take_size_change() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
