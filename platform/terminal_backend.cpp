#include "platform/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/cell_attribute.h"
#include "platform/key_decoder.h"
#include "platform/keyboard_buffer.h"
#include "platform/standard_handles.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_device.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_palette.h"
#include "platform/terminal_screen_writer.h"
#include "platform/video.h"

namespace platform {
namespace {

constexpr std::string_view kBell = "\a";
constexpr std::size_t kReadChunk = 256;
constexpr std::size_t kStdinChunk = 4096;
constexpr int kWaitForever = -1;
constexpr int kGiveUpWritingMilliseconds = 500;
// How often a wait for the screen to be seen again looks, besides the signals.
constexpr int kHiddenScreenCheckMilliseconds = 1000;

// Set by the signal handlers; the wake pipe gets a byte so that a poll()
// in progress returns at once.
volatile std::sig_atomic_t g_termination_signal = 0;
volatile std::sig_atomic_t g_size_changed = 0;
volatile std::sig_atomic_t g_continued = 0;
int g_wake_write_fd = -1;

constexpr std::array<int, 4> kTerminationSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr std::array<int, 2> kRepaintSignals = {SIGWINCH, SIGCONT};

void on_signal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGWINCH) {
    g_size_changed = 1;
  } else if (signal_number == SIGCONT) {
    g_continued = 1;
  } else if (g_termination_signal == 0) {
    g_termination_signal = signal_number;
  }
  if (g_wake_write_fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(g_wake_write_fd, &byte, 1);
  }
  errno = saved_errno;
}

std::int64_t now_milliseconds() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Writes all the bytes, calling wait_for_room whenever the handle takes
// none for now; false when a write fails for good.
template <typename WaitForRoom>
bool write_all(int handle, std::string_view bytes, WaitForRoom wait_for_room) {
  while (!bytes.empty()) {
    const ssize_t written = write(handle, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_for_room();
    } else {
      return false;
    }
  }
  return true;
}

class TerminalBackend : public Backend {
 public:
  explicit TerminalBackend(TerminalCharset charset)
      : colors_(color_mode_from_environment()), writer_(colors_, charset) {}
  ~TerminalBackend() override;

  void start() override;
  void present() override;
  void wait_for_input(int milliseconds) override;
  void discard_input() override;
  void pause(int milliseconds) override;
  void bell() override;
  bool finish() override;
  bool stdin_is_console() override { return is_terminal(STDIN_FILENO, stdin_is_terminal_); }
  bool stdout_is_console() override { return is_terminal(STDOUT_FILENO, stdout_is_terminal_); }
  std::optional<std::uint8_t> read_stdin_byte() override;
  void write_stdout(std::string_view bytes) override;
  void write_stderr(std::string_view bytes) override;

 private:
  bool has_terminal() const { return tty_ >= 0 && !hung_up_; }
  void install_signal_handlers();
  void restore_signal_handlers();
  [[noreturn]] void hang_up();
  // Says on standard error why the screen cannot be used, and ends the run.
  [[noreturn]] static void refuse(std::string_view reason);
  void write_terminal(std::string_view bytes);
  void wait_until_writable();
  void enter_raw_mode();
  // What brings the terminal up to date with the display.
  std::string frame();
  // Keys are taken from the terminal only while the screen can be seen.
  bool keys_arrived();
  // Handles what the signals asked for; throws for the termination signals.
  void check_signals();
  void react_to_repaint_signals();
  void drain_wake_pipe();
  bool transfer_words();
  void read_terminal();
  // Waits until the deadline for the wake pipe (and the terminal, when asked).
  // True when the terminal became readable.
  bool wait_until(std::int64_t deadline, bool watch_terminal);
  void give_back_terminal(bool paint);
  // Asked once: every printed text asks, and a handle stays what it is.
  static bool is_terminal(int handle, std::optional<bool>& known) {
    if (!known) known = isatty(handle) == 1;
    return *known;
  }

  ColorMode colors_;
  TerminalScreenWriter writer_;
  KeyDecoder decoder_;
  int tty_ = -1;
  int wake_read_fd_ = -1;
  bool hung_up_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool final_screen_seen_ = false;
  bool keys_from_terminal_ = false;
  std::optional<termios> saved_mode_;
  std::optional<TerminalSize> last_size_;
  bool notice_shown_ = false;
  std::array<std::uint8_t, kDisplayMemoryBytes> presented_{};  // the display memory last shown
  int presented_columns_ = 0;
  std::vector<std::pair<int, struct sigaction>> saved_actions_;
  std::string stdin_buffer_;
  std::size_t stdin_position_ = 0;
  bool stdin_ended_ = false;
  std::optional<bool> stdin_is_terminal_;
  std::optional<bool> stdout_is_terminal_;
};

TerminalBackend::~TerminalBackend() {
  if (started_ && !finished_) give_back_terminal(false);
}

void TerminalBackend::install_signal_handlers() {
  std::array<int, 2> pipe_fds{};
  if (pipe2(pipe_fds.data(), O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_fd_ = pipe_fds[0];
    g_wake_write_fd = pipe_fds[1];
  }
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  auto install = [&](int signal_number, const struct sigaction& with) {
    struct sigaction previous {};
    if (sigaction(signal_number, &with, &previous) == 0) {
      saved_actions_.emplace_back(signal_number, previous);
    }
  };
  for (int signal_number : kTerminationSignals) install(signal_number, action);
  for (int signal_number : kRepaintSignals) install(signal_number, action);
  // A vanished terminal shows as EPIPE/EIO from write() instead.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  install(SIGPIPE, ignore);
}

void TerminalBackend::restore_signal_handlers() {
  for (const auto& [signal_number, previous] : saved_actions_) {
    sigaction(signal_number, &previous, nullptr);
  }
  saved_actions_.clear();
  const int write_fd = g_wake_write_fd;
  g_wake_write_fd = -1;
  if (write_fd >= 0) close(write_fd);
  if (wake_read_fd_ >= 0) close(wake_read_fd_);
  wake_read_fd_ = -1;
}

void TerminalBackend::hang_up() {
  hung_up_ = true;
  throw Termination{kHangUpExitStatus};
}

void TerminalBackend::write_terminal(std::string_view bytes) {
  if (!has_terminal()) return;
  if (!write_all(tty_, bytes, [this] { wait_until_writable(); })) hang_up();
}

// A terminal that reads nothing must not hold up a signal that ends the
// run: the wait for room watches the wake pipe too, and once such a signal
// came, output the terminal takes nothing of for a while is given up.
void TerminalBackend::wait_until_writable() {
  for (;;) {
    const bool ending = g_termination_signal != 0;
    std::array<pollfd, 2> watched{{{tty_, POLLOUT, 0}, {wake_read_fd_, POLLIN, 0}}};
    const int ready =
        poll(watched.data(), watched.size(), ending ? kGiveUpWritingMilliseconds : kWaitForever);
    if (ready < 0 && errno != EINTR) return;
    if (ready == 0 && ending) throw Termination{kSignalExitBase + g_termination_signal};
    if (watched[1].revents != 0) drain_wake_pipe();
    if (watched[0].revents & POLLOUT) return;
    if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) hang_up();
  }
}

void TerminalBackend::enter_raw_mode() {
  const termios raw = raw_mode(*saved_mode_);
  tcsetattr(tty_, TCSADRAIN, &raw);
  write_terminal(kOwnModes);
}

void TerminalBackend::refuse(std::string_view reason) {
  write_error_line(reason);
  throw Termination{kNoScreenExitStatus};
}

// The terminal is found before anything else is opened, so that a low limit
// on open files leaves a descriptor for it.
void TerminalBackend::start() {
  if (started_) return;
  started_ = true;
  if (const std::optional<std::string> why_not = unusable_terminal_type(std::getenv("TERM"))) {
    refuse(*why_not);
  }
  const TerminalHandle terminal = find_terminal();
  if (terminal.descriptor < 0) refuse(terminal.why_none);
  termios mode{};
  if (tcgetattr(terminal.descriptor, &mode) != 0) {
    close(terminal.descriptor);
    refuse("the terminal's modes cannot be read");
  }
  tty_ = terminal.descriptor;
  install_signal_handlers();
  keys_from_terminal_ = isatty(STDIN_FILENO) == 1;
  saved_mode_ = mode;
  const termios raw = raw_mode(mode);
  tcsetattr(tty_, TCSADRAIN, &raw);
  writer_.forget();
  // The alternate screen is cleared in the display's blank colours.
  std::string out(kBeginFrame);
  out += sgr_for_attribute(kBlankCellAttribute.byte, colors_);
  out += kTakeScreen;
  out += kOwnModes;
  out += frame();
  out += kEndFrame;
  write_terminal(out);
}

void TerminalBackend::react_to_repaint_signals() {
  if (g_continued) {
    // The shell may have put its own modes back while we were stopped.
    g_continued = 0;
    if (has_terminal() && saved_mode_) enter_raw_mode();
    writer_.forget();
    notice_shown_ = false;
  }
  if (g_size_changed) {
    g_size_changed = 0;
    writer_.forget();
    notice_shown_ = false;
  }
}

void TerminalBackend::present() {
  if (!has_terminal() || finished_) return;
  write_terminal(frame());
}

std::string TerminalBackend::frame() {
  react_to_repaint_signals();
  const TerminalSize size = terminal_size(tty_);
  if (size != last_size_) {
    last_size_ = size;
    writer_.forget();
    notice_shown_ = false;
  }
  if (size.too_small()) {
    if (notice_shown_) return {};
    notice_shown_ = true;
    return writer_.too_small_notice(size.width, size.height);
  }
  const VideoState& v = video();
  // Nothing new since the last frame: what every idle poll finds.
  if (writer_.knows_screen() && v.columns == presented_columns_ && v.memory == presented_) {
    return {};
  }
  presented_ = v.memory;
  presented_columns_ = v.columns;
  return writer_.update(grid_from_display(v.memory, v.columns), size);
}

void TerminalBackend::drain_wake_pipe() {
  if (wake_read_fd_ < 0) return;
  std::array<char, kReadChunk> bytes{};
  while (read(wake_read_fd_, bytes.data(), bytes.size()) > 0) {
  }
}

// The pipe is emptied only when a poll finds it readable: the flags tell
// what the signals asked for, and an idle poll loop spends no read on it.
void TerminalBackend::check_signals() {
  if (g_termination_signal != 0) throw Termination{kSignalExitBase + g_termination_signal};
  if (g_size_changed || g_continued) present();
}

bool TerminalBackend::transfer_words() {
  bool stored = false;
  while (auto word = decoder_.peek()) {
    if (!store_key(*word)) break;
    decoder_.pop();
    stored = true;
  }
  return stored;
}

void TerminalBackend::read_terminal() {
  std::array<char, kReadChunk> bytes{};
  const ssize_t count = read(tty_, bytes.data(), bytes.size());
  if (count > 0) {
    decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)),
                  now_milliseconds());
    return;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (count < 0) hang_up();
  // Readable yet nothing to read: the terminal is gone, unless another
  // reader took the bytes first.
  pollfd state{tty_, POLLIN, 0};
  if (poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL))) hang_up();
}

bool TerminalBackend::wait_until(std::int64_t deadline, bool watch_terminal) {
  for (;;) {
    check_signals();
    const std::int64_t now = now_milliseconds();
    int timeout = static_cast<int>(std::max<std::int64_t>(deadline - now, 0));
    if (watch_terminal) {
      if (auto escape = decoder_.milliseconds_until_timeout(now)) {
        timeout = std::min(timeout, *escape);
      }
    }
    std::array<pollfd, 2> watched{
        {{wake_read_fd_, POLLIN, 0}, {watch_terminal ? tty_ : -1, POLLIN, 0}}};
    const int ready = poll(watched.data(), watched.size(), timeout);
    if (ready < 0 && errno != EINTR) return false;
    if (watched[0].revents != 0) {
      drain_wake_pipe();
      check_signals();
    }
    if (watched[1].revents & POLLIN) return true;
    if (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) hang_up();
    if (watch_terminal && decoder_.milliseconds_until_timeout(now_milliseconds()) == 0) {
      return false;
    }
    if (ready >= 0 && now_milliseconds() >= deadline) return false;
  }
}

bool TerminalBackend::keys_arrived() {
  return !notice_shown_ && (transfer_words() || decoder_.has_words());
}

// While the notice hides the screen, keys stay in the terminal: nothing is
// done that the user cannot see.
void TerminalBackend::wait_for_input(int milliseconds) {
  check_signals();
  if (hung_up_) throw Termination{kHangUpExitStatus};
  if (keys_arrived()) return;
  const std::int64_t deadline = now_milliseconds() + std::max(milliseconds, 0);
  for (;;) {
    const bool watch_terminal = has_terminal() && keys_from_terminal_ && !notice_shown_;
    const bool readable = wait_until(deadline, watch_terminal);
    if (readable) read_terminal();
    decoder_.expire(now_milliseconds());
    if (keys_arrived()) return;
    if (now_milliseconds() >= deadline) return;
  }
}

void TerminalBackend::discard_input() {
  if (has_terminal() && keys_from_terminal_) tcflush(tty_, TCIFLUSH);
  decoder_.clear();
}

// What follows a pause is meant to be seen: while the notice hides the
// screen, the pause waits for it to be seen again.
void TerminalBackend::pause(int milliseconds) {
  present();
  while (has_terminal() && notice_shown_) {
    wait_until(now_milliseconds() + kHiddenScreenCheckMilliseconds, false);
    present();
  }
  const std::int64_t deadline = now_milliseconds() + std::max(milliseconds, 0);
  while (now_milliseconds() < deadline) wait_until(deadline, false);
  check_signals();
}

void TerminalBackend::bell() {
  write_terminal(kBell);
}

// The normal screen gets the final picture, as much of it as the terminal
// holds, and the cursor where the display's stands.
void TerminalBackend::give_back_terminal(bool paint) {
  if (has_terminal()) {
    try {
      const VideoState& v = video();
      const TerminalSize size = terminal_size(tty_);
      std::string out(kBeginFrame);
      out += kGiveScreenBack;
      if (paint) {
        out += writer_.final_screen(grid_from_display(v.memory, v.columns), size, v.cursor_row,
                                    v.cursor_column, v.columns);
      } else {
        out += writer_.place_cursor(v.cursor_row, v.cursor_column, v.columns);
      }
      out += kTerminalModes;
      out += kEndFrame;
      write_terminal(out);
      final_screen_seen_ = paint && !size.too_small();
    } catch (const Termination&) {
      // Gone already: nothing left to give back.
    }
  }
  if (tty_ >= 0) {
    // Ended by a signal, output that cannot be written is given up, not waited for.
    const int when = g_termination_signal != 0 ? TCSANOW : TCSADRAIN;
    if (saved_mode_ && !hung_up_) tcsetattr(tty_, when, &*saved_mode_);
    close(tty_);
    tty_ = -1;
  }
  restore_signal_handlers();
}

bool TerminalBackend::finish() {
  if (!finished_) {
    finished_ = true;
    if (started_) give_back_terminal(true);
  }
  return final_screen_seen_;
}

std::optional<std::uint8_t> TerminalBackend::read_stdin_byte() {
  while (stdin_position_ >= stdin_buffer_.size()) {
    if (stdin_ended_) return std::nullopt;
    check_signals();
    std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}}};
    if (poll(watched.data(), watched.size(), kWaitForever) < 0 && errno != EINTR) {
      stdin_ended_ = true;
      break;
    }
    if (watched[1].revents != 0) {
      drain_wake_pipe();
      check_signals();
    }
    if (watched[0].revents == 0) continue;
    std::array<char, kStdinChunk> bytes{};
    const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count > 0) {
      stdin_buffer_.assign(bytes.data(), static_cast<std::size_t>(count));
      stdin_position_ = 0;
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      stdin_ended_ = true;
    }
  }
  if (stdin_position_ >= stdin_buffer_.size()) return std::nullopt;
  return static_cast<std::uint8_t>(stdin_buffer_[stdin_position_++]);
}

void TerminalBackend::write_stdout(std::string_view bytes) {
  // When the reader of the output went away, it has nowhere to go.
  write_all(STDOUT_FILENO, bytes, [] {
    pollfd ready{STDOUT_FILENO, POLLOUT, 0};
    poll(&ready, 1, kWaitForever);
  });
}

void TerminalBackend::write_stderr(std::string_view bytes) {
  write_all(STDERR_FILENO, bytes, [] {
    pollfd ready{STDERR_FILENO, POLLOUT, 0};
    poll(&ready, 1, kWaitForever);
  });
}

}  // namespace

void install_terminal_backend(bool utf8) {
  set_backend(std::make_unique<TerminalBackend>(utf8 ? TerminalCharset::kUtf8
                                                     : charset_from_environment()));
}

}  // namespace platform
