#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

namespace platform::signals {
namespace {

// Sent from outside (or by the kernel for a limit): the run ends in order.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU, SIGXFSZ,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Raised by a fault of the program itself, unless another process sent them.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

constexpr std::size_t kDrainChunk = 256;

// What the handlers read and note, for the whole process: plain values of
// static storage, the one kind a handler may touch.
volatile std::sig_atomic_t g_ending_signal = 0;
volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_continue = 0;
volatile std::sig_atomic_t g_size_change = 0;
volatile std::sig_atomic_t g_wake_write_fd = -1;
int g_wake_read_fd = -1;

struct FaultRestore {
  int terminal = -1;
  termios mode{};
  int shared_flags = -1;
  std::string_view leave;
};
FaultRestore g_fault_restore;
volatile std::sig_atomic_t g_fault_restore_ready = 0;

void wake() {
  if (g_wake_write_fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(g_wake_write_fd, &byte, 1);
}

void note_ending(int signal_number) {
  if (g_ending_signal == 0) g_ending_signal = signal_number;
  wake();
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case SIGTSTP:
      g_stop = 1;
      wake();
      break;
    case SIGCONT:
      g_continue = 1;
      wake();
      break;
    case SIGWINCH:
      g_size_change = 1;
      wake();
      break;
    default:
      note_ending(signal_number);
      break;
  }
  errno = saved_errno;
}

bool sent_by_another_process(const siginfo_t* info) {
  // The codes of a kill(), sigqueue() or tgkill(); the kernel's own are positive.
  return info != nullptr && info->si_code <= 0 && info->si_pid != getpid();
}

void on_fault(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (sent_by_another_process(info)) {
    note_ending(signal_number);
    errno = saved_errno;
    return;
  }
  if (g_fault_restore_ready) {
    const FaultRestore& restore = g_fault_restore;
    tcsetattr(restore.terminal, TCSANOW, &restore.mode);
    [[maybe_unused]] const ssize_t ignored =
        write(restore.terminal, restore.leave.data(), restore.leave.size());
    if (restore.shared_flags >= 0) fcntl(restore.terminal, F_SETFL, restore.shared_flags);
  }
  // Delivered again as soon as this handler returns, now to end the process.
  struct sigaction fall_back {};
  fall_back.sa_handler = SIG_DFL;
  sigemptyset(&fall_back.sa_mask);
  sigaction(signal_number, &fall_back, nullptr);
  raise(signal_number);
}

void install(int signal_number, const struct sigaction& action, ReplacedActions& replaced) {
  struct sigaction previous {};
  if (sigaction(signal_number, &action, &previous) == 0) {
    replaced.emplace_back(signal_number, previous);
  }
}

// Unless something else (a sanitizer) already handles the fault.
void install_for_fault(int signal_number, const struct sigaction& action,
                       ReplacedActions& replaced) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0) return;
  const bool handled = (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL;
  if (!handled) install(signal_number, action, replaced);
}

bool take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

ReplacedActions watch() {
  ReplacedActions replaced;
  std::array<int, 2> pipe_fds{};
  if (pipe2(pipe_fds.data(), O_CLOEXEC | O_NONBLOCK) == 0) {
    g_wake_read_fd = pipe_fds[0];
    g_wake_write_fd = pipe_fds[1];
  }
  // No SA_RESTART: a system call blocked when a signal comes returns.
  struct sigaction noted {};
  noted.sa_handler = on_signal;
  sigemptyset(&noted.sa_mask);
  for (int signal_number : kEndingSignals) install(signal_number, noted, replaced);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    install(signal_number, noted, replaced);
  }
  for (int signal_number : {SIGTSTP, SIGCONT, SIGWINCH}) install(signal_number, noted, replaced);

  struct sigaction fault {};
  fault.sa_sigaction = on_fault;
  fault.sa_flags = SA_SIGINFO;
  sigemptyset(&fault.sa_mask);
  for (int signal_number : kFaultSignals) install_for_fault(signal_number, fault, replaced);

  // A vanished reader of the output shows as EPIPE from write() instead.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  install(SIGPIPE, ignore, replaced);
  return replaced;
}

void unwatch(const ReplacedActions& replaced) {
  forget_terminal_on_fault();
  for (const auto& [signal_number, previous] : replaced) {
    sigaction(signal_number, &previous, nullptr);
  }
  const int write_fd = g_wake_write_fd;
  g_wake_write_fd = -1;
  if (write_fd >= 0) close(write_fd);
  if (g_wake_read_fd >= 0) close(g_wake_read_fd);
  g_wake_read_fd = -1;
}

int wake_descriptor() {
  return g_wake_read_fd;
}

void drain_wake_pipe() {
  if (g_wake_read_fd < 0) return;
  std::array<char, kDrainChunk> bytes{};
  while (read(g_wake_read_fd, bytes.data(), bytes.size()) > 0) {
  }
}

int ending_signal() {
  return g_ending_signal;
}
bool take_stop() {
  return take(g_stop);
}
bool take_continue() {
  return take(g_continue);
}
bool take_size_change() {
  return take(g_size_change);
}

void stop_process() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  if (sigaction(SIGTSTP, &stop, &ours) != 0) return;
  raise(SIGTSTP);  // not blocked here: the process stops before raise returns
  sigaction(SIGTSTP, &ours, nullptr);
}

void restore_on_fault(int terminal, const termios& mode, int shared_flags, std::string_view leave) {
  g_fault_restore_ready = 0;
  g_fault_restore = {terminal, mode, shared_flags, leave};
  g_fault_restore_ready = 1;
}

void forget_terminal_on_fault() {
  g_fault_restore_ready = 0;
}

}  // namespace platform::signals
