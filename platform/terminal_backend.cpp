#include "platform/terminal_backend.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/backend.h"
#include "platform/key_decoder.h"
#include "platform/keyboard_buffer.h"
#include "platform/signals.h"
#include "platform/terminal_palette.h"
#include "platform/terminal_screen_writer.h"
#include "platform/video.h"

namespace platform {
namespace {

constexpr const char* kTerminalDevice = "/dev/tty";
constexpr std::string_view kEnterModes = "\x1b[?7l\x1b[?25l";  // no autowrap, no cursor
constexpr std::string_view kLeaveModes = "\x1b[?7h\x1b[?25h";
constexpr std::string_view kBell = "\a";
constexpr std::size_t kReadChunk = 256;
constexpr std::size_t kStdinChunk = 4096;
// A pipe takes a write this long whole once poll() finds room in it.
constexpr std::size_t kStdoutPiece = PIPE_BUF;
constexpr int kWaitForever = -1;
constexpr int kGiveUpWritingMilliseconds = 500;
// A poll() that fails is tried again after a pause, and given up for good
// when it has failed for a second.
constexpr int kFailedWaitPauseMilliseconds = 15;
constexpr int kGiveUpFailedWaitMilliseconds = 1000;
constexpr long kNanosecondsPerMillisecond = 1000000;
constexpr short kGoneEvents = POLLHUP | POLLERR | POLLNVAL;
constexpr short kKeysEvent = POLLIN;
// Going away is reported whatever is asked for.
constexpr short kNoEvents = 0;

std::int64_t now_milliseconds() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// poll() for one wait, which does not spin when the system refuses it. With
// more descriptors than the process may have open, the first alone is
// watched (each wait puts first the one it needs most; a signal still cuts
// that poll short). Another failure pauses and counts as a time-out, and
// failures that go on for a second end the run.
class Poller {
 public:
  // The count of descriptors ready; -1 after a failure and its pause.
  int poll(std::span<pollfd> watched, int timeout);

 private:
  std::optional<std::int64_t> failing_since_;
};

int Poller::poll(std::span<pollfd> watched, int timeout) {
  int ready = ::poll(watched.data(), watched.size(), timeout);
  if (ready < 0 && errno == EINVAL && watched.size() > 1) {
    for (pollfd& unwatched : watched.subspan(1)) unwatched.revents = 0;
    ready = ::poll(watched.data(), 1, timeout);
  }
  if (ready >= 0) {
    failing_since_.reset();
    return ready;
  }
  const int failure = errno;
  for (pollfd& each : watched) each.revents = 0;
  if (failure == EINTR) return 0;
  const std::int64_t now = now_milliseconds();
  if (!failing_since_) failing_since_ = now;
  if (now - *failing_since_ >= kGiveUpFailedWaitMilliseconds) {
    throw Termination{kDeviceFailureExitStatus,
                      std::string("cannot wait for input: ") + std::strerror(failure)};
  }
  const int pause =
      timeout < 0 ? kFailedWaitPauseMilliseconds : std::min(timeout, kFailedWaitPauseMilliseconds);
  const timespec pause_time{0, pause * kNanosecondsPerMillisecond};
  nanosleep(&pause_time, nullptr);
  return -1;
}

// Writes all the bytes, calling wait_for_room whenever the handle takes
// none for now or a signal cut the write short; false when a write fails
// for good.
template <typename WaitForRoom>
bool write_all(int handle, std::string_view bytes, WaitForRoom wait_for_room) {
  while (!bytes.empty()) {
    const ssize_t written = write(handle, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_for_room();
    } else {
      return false;
    }
  }
  return true;
}

termios raw_mode(termios mode) {
  mode.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_oflag &= ~OPOST;
  mode.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag &= ~(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  // Reads never wait: poll() does the waiting.
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  return mode;
}

struct TerminalSize {
  int width = kTerminalColumns;
  int height = kTerminalRows;
  bool operator==(const TerminalSize&) const = default;
  bool too_small() const { return width < kTerminalColumns || height < kTerminalRows; }
};

class TerminalBackend : public Backend {
 public:
  TerminalBackend() : writer_(color_mode_from_environment()) {}
  ~TerminalBackend() override;

  void start() override;
  void present() override;
  void wait_for_input(std::optional<int> milliseconds) override;
  void wait_for_file(int descriptor) override;
  void handle_signals() override;
  void discard_input() override;
  void pause(int milliseconds) override;
  void bell() override;
  void finish() override;
  bool stdin_is_console() override { return is_terminal(STDIN_FILENO, stdin_is_terminal_); }
  bool stdout_is_console() override { return is_terminal(STDOUT_FILENO, stdout_is_terminal_); }
  std::optional<std::uint8_t> read_stdin_byte() override;
  void write_stdout(std::string_view bytes) override;

 private:
  bool has_terminal() const { return tty_ >= 0 && !hung_up_; }
  // The terminal, to be watched for going away; -1 when there is none.
  int terminal_to_watch() const { return has_terminal() ? tty_ : -1; }
  [[noreturn]] void hang_up();
  void write_terminal(std::string_view bytes);
  void wait_until_writable(Poller& poller);
  void wait_for_stdout_room();
  void wait_for_stdin();
  void enter_raw_mode();
  void set_mode(const termios& mode);
  TerminalSize terminal_size() const;
  // In a wait for keys, on top of handle_signals(): the repaint after a size
  // change, a continue or a stop.
  void check_signals();
  // Takes what a size change or a continue asks for; true when a repaint is due.
  bool note_repaint_signals();
  // What the terminal shows and its size are unknown: repaint.
  void forget_terminal();
  void suspend();
  // The cursor at a display position and the terminal's modes as found.
  std::string leave_sequence(int row, int column);
  bool transfer_words();
  void read_terminal();
  // Waits until the deadline (none: no limit) for the wake pipe, and for the
  // terminal's keys when asked; true when the terminal became readable.
  bool wait_until(std::optional<std::int64_t> deadline, bool watch_terminal);
  void give_back_terminal(bool paint);
  // Asked once: every printed text asks, and a handle stays what it is.
  static bool is_terminal(int handle, std::optional<bool>& known) {
    if (!known) known = isatty(handle) == 1;
    return *known;
  }

  TerminalScreenWriter writer_;
  KeyDecoder decoder_;
  int tty_ = -1;
  bool hung_up_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool keys_from_terminal_ = false;
  std::optional<termios> saved_mode_;
  std::optional<TerminalSize> last_size_;
  // The size is asked for at start and after a signal says it may differ.
  bool size_stale_ = true;
  bool repaint_due_ = false;
  bool notice_shown_ = false;
  std::array<std::uint8_t, kDisplayMemoryBytes> presented_{};  // the display memory last shown
  int presented_columns_ = 0;
  std::string stdin_buffer_;
  std::size_t stdin_position_ = 0;
  bool stdin_ended_ = false;
  std::optional<bool> stdin_is_terminal_;
  std::optional<bool> stdout_is_terminal_;
};

TerminalBackend::~TerminalBackend() {
  if (started_ && !finished_) give_back_terminal(false);
}

void TerminalBackend::hang_up() {
  hung_up_ = true;
  throw Termination{kHangUpExitStatus};
}

void TerminalBackend::write_terminal(std::string_view bytes) {
  if (!has_terminal()) return;
  Poller poller;
  if (!write_all(tty_, bytes, [&] { wait_until_writable(poller); })) hang_up();
}

// A terminal that reads nothing must not hold up a signal that ends the
// run: the wait for room watches the wake pipe too, and once such a signal
// came, output the terminal takes nothing of for a while is given up.
void TerminalBackend::wait_until_writable(Poller& poller) {
  for (;;) {
    const int ending = signals::ending_signal();
    std::array<pollfd, 2> watched{{{tty_, POLLOUT, 0}, {signals::wake_descriptor(), POLLIN, 0}}};
    const int ready = poller.poll(watched, ending != 0 ? kGiveUpWritingMilliseconds : kWaitForever);
    if (ready < 0) return;  // the write is tried again after the pause
    if (ready == 0 && ending != 0) throw Termination{kSignalExitBase + ending};
    if (watched[1].revents != 0) signals::drain_wake_pipe();
    if (watched[0].revents & POLLOUT) return;
    if (watched[0].revents & kGoneEvents) hang_up();
  }
}

// Standard output is the process's, blocking as it was handed over: a
// piece goes only where poll() found room, so that the wait is in poll(),
// which the wake pipe ends.
void TerminalBackend::wait_for_stdout_room() {
  for (Poller poller;;) {
    handle_signals();
    std::array<pollfd, 2> watched{
        {{STDOUT_FILENO, POLLOUT, 0}, {signals::wake_descriptor(), POLLIN, 0}}};
    poller.poll(watched, kWaitForever);
    if (watched[1].revents != 0) signals::drain_wake_pipe();
    // Room, or a failure the write will tell.
    if (watched[0].revents != 0) return;
  }
}

void TerminalBackend::enter_raw_mode() {
  set_mode(raw_mode(*saved_mode_));
  write_terminal(kEnterModes);
}

// After the output written so far; at once when the run is ending on a
// signal, or a signal cut the wait for the output short.
void TerminalBackend::set_mode(const termios& mode) {
  int when = signals::ending_signal() != 0 ? TCSANOW : TCSADRAIN;
  while (tcsetattr(tty_, when, &mode) != 0 && errno == EINTR) when = TCSANOW;
}

TerminalSize TerminalBackend::terminal_size() const {
  winsize size{};
  if (ioctl(tty_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};  // unknown: take it as large enough
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

void TerminalBackend::start() {
  if (started_) return;
  started_ = true;
  signals::watch();
  keys_from_terminal_ = isatty(STDIN_FILENO) == 1;
  // Not blocking, so that a write that finds no room can wait for a signal too.
  tty_ = open(kTerminalDevice, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (tty_ < 0) return;
  termios mode{};
  if (tcgetattr(tty_, &mode) != 0) {
    close(tty_);
    tty_ = -1;
    return;
  }
  saved_mode_ = mode;
  signals::restore_on_fault(tty_, *saved_mode_, kLeaveModes);
  enter_raw_mode();
  writer_.forget();
  present();
}

bool TerminalBackend::note_repaint_signals() {
  const bool continued = signals::take_continue();
  const bool resized = signals::take_size_change();
  // The shell may have put its own modes back while we were stopped.
  if (continued && has_terminal() && saved_mode_) enter_raw_mode();
  if (continued || resized) forget_terminal();
  return std::exchange(repaint_due_, false);
}

void TerminalBackend::forget_terminal() {
  writer_.forget();
  notice_shown_ = false;
  size_stale_ = true;
  repaint_due_ = true;
}

void TerminalBackend::present() {
  if (!has_terminal() || finished_) return;
  note_repaint_signals();
  if (size_stale_) {
    size_stale_ = false;
    const TerminalSize asked = terminal_size();
    if (asked != last_size_) {
      last_size_ = asked;
      writer_.forget();
      notice_shown_ = false;
    }
  }
  const TerminalSize size = *last_size_;
  if (size.too_small()) {
    if (!notice_shown_) write_terminal(writer_.too_small_notice(size.width, size.height));
    notice_shown_ = true;
    return;
  }
  const VideoState& v = video_for_display();
  // Nothing new since the last frame: what every idle poll finds.
  if (writer_.knows_screen() && v.columns == presented_columns_ && v.memory == presented_) return;
  write_terminal(writer_.update(grid_from_display(v.memory, v.columns)));
  presented_ = v.memory;
  presented_columns_ = v.columns;
}

// The pipe is emptied only when a poll finds it readable: the flags tell
// what the signals asked for, and a wait spends no read on it.
void TerminalBackend::handle_signals() {
  if (const int ending = signals::ending_signal()) throw Termination{kSignalExitBase + ending};
  if (signals::take_stop()) suspend();
}

void TerminalBackend::check_signals() {
  handle_signals();
  if (note_repaint_signals()) present();
}

std::string TerminalBackend::leave_sequence(int row, int column) {
  std::string out = writer_.place_cursor(row, column, video_for_display().columns);
  out += kLeaveModes;
  return out;
}

// A stop: the terminal is given back as at the end, with the cursor on the
// last row for the shell's word, and taken again when the process goes on.
void TerminalBackend::suspend() {
  if (has_terminal()) {
    write_terminal(leave_sequence(kTerminalRows, 1));
    if (saved_mode_) set_mode(*saved_mode_);
  }
  signals::stop_process();
  // Taken again here, also when the stop did not happen (a process group
  // no shell can continue ignores it); the continue needs nothing more.
  signals::take_continue();
  if (has_terminal() && saved_mode_) enter_raw_mode();
  forget_terminal();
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
  if (poll(&state, 1, 0) > 0 && (state.revents & kGoneEvents)) hang_up();
}

bool TerminalBackend::wait_until(std::optional<std::int64_t> deadline, bool watch_terminal) {
  for (Poller poller;;) {
    check_signals();
    const std::int64_t now = now_milliseconds();
    int timeout =
        deadline ? static_cast<int>(std::max<std::int64_t>(*deadline - now, 0)) : kWaitForever;
    if (watch_terminal) {
      if (auto escape = decoder_.milliseconds_until_timeout(now)) {
        timeout = timeout == kWaitForever ? *escape : std::min(timeout, *escape);
      }
    }
    // The terminal is watched for going away even when its keys are not wanted.
    std::array<pollfd, 2> watched{
        {{terminal_to_watch(), watch_terminal ? kKeysEvent : kNoEvents, 0},
         {signals::wake_descriptor(), POLLIN, 0}}};
    poller.poll(watched, timeout);
    if (watched[1].revents != 0) {
      signals::drain_wake_pipe();
      check_signals();
    }
    if (watched[0].revents & POLLIN) return true;
    if (watched[0].revents & kGoneEvents) hang_up();
    if (watch_terminal && decoder_.milliseconds_until_timeout(now_milliseconds()) == 0) {
      return false;
    }
    if (deadline && now_milliseconds() >= *deadline) return false;
  }
}

void TerminalBackend::wait_for_input(std::optional<int> milliseconds) {
  check_signals();
  if (hung_up_) throw Termination{kHangUpExitStatus};
  if (transfer_words() || decoder_.has_words()) return;
  std::optional<std::int64_t> deadline;
  if (milliseconds) deadline = now_milliseconds() + std::max(*milliseconds, 0);
  const bool watch_terminal = has_terminal() && keys_from_terminal_;
  for (;;) {
    const bool readable = wait_until(deadline, watch_terminal);
    if (readable) read_terminal();
    decoder_.expire(now_milliseconds());
    if (transfer_words() || decoder_.has_words()) return;
    if (deadline && now_milliseconds() >= *deadline) return;
  }
}

void TerminalBackend::wait_for_file(int descriptor) {
  for (Poller poller;;) {
    handle_signals();
    std::array<pollfd, 3> watched{{{descriptor, POLLIN, 0},
                                   {signals::wake_descriptor(), POLLIN, 0},
                                   {terminal_to_watch(), kNoEvents, 0}}};
    poller.poll(watched, kWaitForever);
    if (watched[1].revents != 0) signals::drain_wake_pipe();
    if (watched[0].revents != 0) return;
    if (watched[2].revents & kGoneEvents) hang_up();
  }
}

void TerminalBackend::discard_input() {
  if (has_terminal() && keys_from_terminal_) tcflush(tty_, TCIFLUSH);
  decoder_.clear();
}

void TerminalBackend::pause(int milliseconds) {
  present();
  const std::int64_t deadline = now_milliseconds() + std::max(milliseconds, 0);
  while (now_milliseconds() < deadline) wait_until(deadline, false);
  check_signals();
}

void TerminalBackend::bell() {
  write_terminal(kBell);
}

void TerminalBackend::give_back_terminal(bool paint) {
  if (has_terminal()) {
    try {
      std::string out;
      const VideoState& v = video_for_display();
      if (paint && !terminal_size().too_small()) {
        out += writer_.repaint(grid_from_display(v.memory, v.columns));
      }
      out += leave_sequence(v.cursor_row, v.cursor_column);
      write_terminal(out);
    } catch (const Termination&) {
      // Gone already: nothing left to give back.
    }
  }
  signals::forget_terminal_on_fault();
  if (tty_ >= 0) {
    if (saved_mode_ && !hung_up_) set_mode(*saved_mode_);
    close(tty_);
    tty_ = -1;
  }
  signals::unwatch();
}

void TerminalBackend::finish() {
  if (finished_) return;
  finished_ = true;
  if (started_) give_back_terminal(true);
}

// Keys that come slowly: while the next is awaited, the screen shows what
// the last ones did.
void TerminalBackend::wait_for_stdin() {
  Poller poller;
  for (bool presented = false;;) {
    check_signals();
    std::array<pollfd, 3> watched{{{STDIN_FILENO, POLLIN, 0},
                                   {signals::wake_descriptor(), POLLIN, 0},
                                   {terminal_to_watch(), kNoEvents, 0}}};
    poller.poll(watched, presented ? kWaitForever : 0);
    if (watched[1].revents != 0) signals::drain_wake_pipe();
    if (watched[0].revents != 0) return;
    if (watched[2].revents & kGoneEvents) hang_up();
    if (!presented) present();
    presented = true;
  }
}

std::optional<std::uint8_t> TerminalBackend::read_stdin_byte() {
  while (stdin_position_ >= stdin_buffer_.size()) {
    if (stdin_ended_) return std::nullopt;
    wait_for_stdin();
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
  for (std::size_t at = 0; at < bytes.size(); at += kStdoutPiece) {
    wait_for_stdout_room();
    // When the reader of the output went away, it has nowhere to go.
    if (!write_all(STDOUT_FILENO, bytes.substr(at, kStdoutPiece),
                   [this] { wait_for_stdout_room(); })) {
      return;
    }
  }
}

}  // namespace

void install_terminal_backend() {
  set_backend(std::make_unique<TerminalBackend>());
}

}  // namespace platform
