#include "platform/terminal/terminal_backend.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/backend.h"
#include "platform/cell_attribute.h"
#include "platform/control_characters.h"
#include "platform/keyboard_buffer.h"
#include "platform/pointer_click.h"
#include "platform/standard_handles.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/terminal_queries.h"
#include "platform/terminal/terminal_screen_writer.h"
#include "platform/video.h"

namespace platform {
namespace {

constexpr std::string_view kBell(&control::kBell, 1);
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
constexpr short kGoneEvents = POLLHUP | POLLERR | POLLNVAL;
constexpr short kKeysEvent = POLLIN;
// Going away is reported whatever is asked for.
constexpr short kNoEvents = 0;

// What a fault of the program puts back at once, the shell going on in the
// terminal's own colours: made before, for the fault's handler only reads it.
std::string_view given_back_on_fault(bool autowrap_found_off, bool mouse) {
  static const std::array<std::string, 4> given_back = [] {
    std::array<std::string, 4> each;
    for (int k = 0; k < 4; ++k) {
      std::string& bytes = each[static_cast<std::size_t>(k)];
      if (k & 2) bytes += kNoMouseReports;
      bytes += kGiveScreenBack;
      bytes += kDefaultRendition;
      bytes += (k & 1) ? kTerminalModesWithoutAutowrap : kTerminalModes;
    }
    return each;
  }();
  return given_back[(autowrap_found_off ? 1 : 0) + (mouse ? 2 : 0)];
}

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
  std::this_thread::sleep_for(std::chrono::milliseconds(pause));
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

class TerminalBackend : public Backend {
 public:
  TerminalBackend(TerminalCharset charset, bool mouse)
      : colors_(color_mode_from_environment()),
        writer_(colors_, charset),
        mouse_(mouse),
        alternate_screen_(has_alternate_screen(std::getenv("TERM"))) {}
  ~TerminalBackend() override;

  void start() override;
  void present() override;
  void wait_for_input(std::optional<int> milliseconds) override;
  void wait_for_file(int descriptor) override;
  void handle_signals() override;
  void discard_input() override;
  void pause(int milliseconds) override;
  void bell() override;
  bool finish(RunEnd end) override;
  bool stdin_is_console() override { return is_terminal(STDIN_FILENO, stdin_is_terminal_); }
  bool stdout_is_console() override { return is_terminal(STDOUT_FILENO, stdout_is_terminal_); }
  std::optional<std::uint8_t> read_stdin_byte() override;
  void write_stdout(std::string_view bytes) override;
  void write_stderr(std::string_view bytes) override;

 private:
  bool has_terminal() const { return tty_ >= 0 && !hung_up_; }
  // The terminal, to be watched for going away; -1 when there is none.
  int terminal_to_watch() const { return has_terminal() ? tty_ : -1; }
  [[noreturn]] void hang_up();
  // Says on standard error why the screen cannot be used, and ends the run.
  [[noreturn]] static void refuse(std::string_view reason);
  void write_terminal(std::string_view bytes);
  void wait_until_writable(Poller& poller);
  void wait_for_stdout_room();
  void wait_until_readable(int descriptor, bool waiting_for_keys);
  void enter_raw_mode();
  void set_mode(const termios& mode);
  // The run's modes: raw input, and a descriptor that does not block; and
  // the modes and flags found at start, for whoever has the terminal next.
  void take_modes();
  void give_modes_back();
  // What takes the terminal's screen for the run and paints it, with the
  // questions to ask before the run's own modes are set.
  std::string take_screen(std::string_view questions = {});
  // The terminal's modes as the run leaves them.
  std::string_view terminal_modes() const {
    return autowrap_found_off_ ? kTerminalModesWithoutAutowrap : kTerminalModes;
  }
  // What the terminal's answers ask for: the look-alikes where glyphs of
  // ambiguous width take two cells, autowrap left off where it was off.
  void follow_answers();
  // Past the answers' deadline, once nothing more is there to read.
  void stop_waiting_for_answers_when_due();
  // What brings the terminal up to date with the display.
  std::string frame();
  // Keys are taken from the terminal only while the screen can be seen.
  bool keys_arrived();
  // In a wait for keys, on top of handle_signals(): the repaint after a size
  // change, a continue or a stop. True when it repainted.
  bool check_signals();
  // Takes what a size change or a continue asks for; true when a repaint is due.
  bool note_repaint_signals();
  // What the terminal shows and its size are unknown: repaint.
  void forget_terminal();
  void suspend();
  bool transfer_words();
  bool transfer_click();
  void read_terminal();
  // Waits until the deadline (none: no limit) for the wake pipe, and for the
  // terminal's keys when asked; true when the terminal became readable,
  // false when the time is up or a repaint may have changed what to watch.
  bool wait_until(std::optional<std::int64_t> deadline, bool watch_terminal);
  // What gives the terminal back at the end of the run (none: for a stop,
  // or when the run never finished).
  std::string screen_given_back(std::optional<RunEnd> end, TerminalSize size);
  void give_back_terminal(std::optional<RunEnd> end);
  // Asked once: every printed text asks, and a handle stays what it is.
  static bool is_terminal(int handle, std::optional<bool>& known) {
    if (!known) known = isatty(handle) == 1;
    return *known;
  }

  ColorMode colors_;
  TerminalScreenWriter writer_;
  KeyDecoder decoder_;
  TerminalQueries queries_;
  bool mouse_ = false;  // the mouse's reports asked for
  // Where there is none, the shell's screen cannot come back: the final
  // picture is left on it instead.
  bool alternate_screen_;
  bool autowrap_found_off_ = false;
  int tty_ = -1;
  int shared_flags_ = -1;  // see TerminalHandle
  bool hung_up_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool final_screen_seen_ = false;
  bool keys_from_terminal_ = false;
  std::optional<termios> saved_mode_;
  signals::ReplacedActions replaced_signal_actions_;  // while the run watches signals
  std::optional<TerminalSize> last_size_;
  // The size is asked for at start and after a signal says it may differ.
  bool size_stale_ = true;
  bool repaint_due_ = false;
  bool notice_shown_ = false;
  DisplayMemory presented_{};  // the display memory last shown
  int presented_columns_ = 0;
  std::string stdin_buffer_;
  std::size_t stdin_position_ = 0;
  bool stdin_ended_ = false;
  std::optional<bool> stdin_is_terminal_;
  std::optional<bool> stdout_is_terminal_;
};

TerminalBackend::~TerminalBackend() {
  if (started_ && !finished_) give_back_terminal(std::nullopt);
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
  take_modes();
  write_terminal(kOwnModes);
}

// After the output written so far; at once when the run is ending on a
// signal, or a signal cut the wait for the output short.
void TerminalBackend::set_mode(const termios& mode) {
  int when = signals::ending_signal() != 0 ? TCSANOW : TCSADRAIN;
  while (tcsetattr(tty_, when, &mode) != 0 && errno == EINTR) when = TCSANOW;
}

void TerminalBackend::take_modes() {
  set_mode(raw_mode(*saved_mode_));
  if (shared_flags_ >= 0) fcntl(tty_, F_SETFL, shared_flags_ | O_NONBLOCK);
}

void TerminalBackend::give_modes_back() {
  if (!hung_up_) set_mode(*saved_mode_);
  if (shared_flags_ >= 0) fcntl(tty_, F_SETFL, shared_flags_);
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
  shared_flags_ = terminal.shared_flags;
  replaced_signal_actions_ = signals::watch();
  keys_from_terminal_ = isatty(STDIN_FILENO) == 1;
  saved_mode_ = mode;
  signals::restore_on_fault(tty_, *saved_mode_, shared_flags_, given_back_on_fault(false, mouse_));
  take_modes();
  // Only a terminal whose keys are read can answer.
  const std::string questions =
      keys_from_terminal_
          ? queries_.ask(writer_.charset() == TerminalCharset::kUtf8, now_milliseconds())
          : std::string();
  write_terminal(take_screen(questions));
}

std::string TerminalBackend::take_screen(std::string_view questions) {
  writer_.forget();
  // The alternate screen is cleared in the display's blank colours.
  std::string out(kBeginFrame);
  out += sgr_for_attribute(kBlankCellAttribute.byte, colors_);
  out += kTakeScreen;
  out += questions;
  out += kOwnModes;
  if (mouse_) out += kMouseReports;
  out += frame();
  out += kEndFrame;
  return out;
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
  write_terminal(frame());
}

std::string TerminalBackend::frame() {
  note_repaint_signals();
  if (size_stale_) {
    size_stale_ = false;
    const TerminalSize asked = terminal_size(tty_);
    if (asked != last_size_) {
      last_size_ = asked;
      writer_.forget();
      notice_shown_ = false;
    }
  }
  const TerminalSize size = *last_size_;
  if (size.too_small()) {
    if (notice_shown_) return {};
    notice_shown_ = true;
    return writer_.too_small_notice(size.width, size.height);
  }
  const VideoState& v = video_for_display();
  // Nothing new since the last frame: what every idle poll finds.
  if (writer_.knows_screen() && v.columns == presented_columns_ && v.memory == presented_) {
    return {};
  }
  presented_ = v.memory;
  presented_columns_ = v.columns;
  return writer_.update(grid_from_display(v.memory, v.columns), size);
}

// The pipe is emptied only when a poll finds it readable: the flags tell
// what the signals asked for, and a wait spends no read on it.
void TerminalBackend::handle_signals() {
  if (const int ending = signals::ending_signal()) throw Termination{kSignalExitBase + ending};
  if (signals::take_stop()) suspend();
}

bool TerminalBackend::check_signals() {
  handle_signals();
  if (!note_repaint_signals()) return false;
  present();
  return true;
}

// A stop: the terminal is given back as at the end, the shell's own screen
// with it, and taken again when the process goes on.
void TerminalBackend::suspend() {
  if (has_terminal()) {
    write_terminal(screen_given_back(std::nullopt, last_size_.value_or(TerminalSize{})));
    if (saved_mode_) give_modes_back();
  }
  signals::stop_process();
  // Taken again here, also when the stop did not happen (a process group
  // no shell can continue ignores it); the continue needs nothing more.
  signals::take_continue();
  forget_terminal();
  if (has_terminal() && saved_mode_) {
    take_modes();
    write_terminal(take_screen());
  }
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
    const std::string_view sent(bytes.data(), static_cast<std::size_t>(count));
    decoder_.feed(queries_.take_answers(sent), now_milliseconds());
    follow_answers();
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
    if (check_signals()) return false;
    const std::int64_t now = now_milliseconds();
    int timeout =
        deadline ? static_cast<int>(std::max<std::int64_t>(*deadline - now, 0)) : kWaitForever;
    if (watch_terminal) {
      for (const std::optional<int> due :
           {decoder_.milliseconds_until_timeout(now), queries_.milliseconds_until_deadline(now)}) {
        if (due) timeout = timeout == kWaitForever ? *due : std::min(timeout, *due);
      }
    }
    // The terminal is watched for going away even when its keys are not wanted.
    std::array<pollfd, 2> watched{
        {{terminal_to_watch(), watch_terminal ? kKeysEvent : kNoEvents, 0},
         {signals::wake_descriptor(), POLLIN, 0}}};
    poller.poll(watched, timeout);
    if (watched[1].revents != 0) {
      signals::drain_wake_pipe();
      if (check_signals()) return false;
    }
    if (watched[0].revents & POLLIN) return true;
    if (watched[0].revents & kGoneEvents) hang_up();
    if (watch_terminal && (decoder_.milliseconds_until_timeout(now_milliseconds()) == 0 ||
                           queries_.milliseconds_until_deadline(now_milliseconds()) == 0)) {
      return false;
    }
    if (deadline && now_milliseconds() >= *deadline) return false;
  }
}

// A click on a 40-column display is on the cell whose two terminal cells
// it is on.
bool TerminalBackend::transfer_click() {
  std::optional<Click> click = decoder_.take_click();
  if (!click) return false;
  click->column = display_column(click->column, video_for_display().columns);
  return store_click(*click);
}

bool TerminalBackend::keys_arrived() {
  return !notice_shown_ && (transfer_words() || transfer_click() || decoder_.has_words());
}

// While the notice hides the screen, keys stay in the terminal: nothing is
// done that the user cannot see.
void TerminalBackend::wait_for_input(std::optional<int> milliseconds) {
  check_signals();
  if (hung_up_) throw Termination{kHangUpExitStatus};
  if (keys_arrived()) return;
  std::optional<std::int64_t> deadline;
  if (milliseconds) deadline = now_milliseconds() + std::max(*milliseconds, 0);
  for (;;) {
    const bool watch_terminal = has_terminal() && keys_from_terminal_ && !notice_shown_;
    const bool readable = wait_until(deadline, watch_terminal);
    if (readable) read_terminal();
    if (watch_terminal) stop_waiting_for_answers_when_due();
    decoder_.expire(now_milliseconds());
    if (keys_arrived()) return;
    if (deadline && now_milliseconds() >= *deadline) return;
  }
}

void TerminalBackend::follow_answers() {
  const TerminalAnswers& answers = queries_.answers();
  if (answers.wide_ambiguous_glyphs == true && writer_.charset() == TerminalCharset::kUtf8) {
    writer_.use_charset(TerminalCharset::kAscii);
    forget_terminal();
  }
  if (answers.autowrap_was_on == false && !autowrap_found_off_) {
    autowrap_found_off_ = true;
    signals::restore_on_fault(tty_, *saved_mode_, shared_flags_, given_back_on_fault(true, mouse_));
  }
}

// What was kept back as the start of an answer then goes to the keys.
void TerminalBackend::stop_waiting_for_answers_when_due() {
  const std::int64_t now = now_milliseconds();
  if (queries_.milliseconds_until_deadline(now) != 0) return;
  pollfd readable{tty_, POLLIN, 0};
  if (poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN)) return;
  decoder_.feed(queries_.stop_waiting(), now);
}

void TerminalBackend::wait_for_file(int descriptor) {
  wait_until_readable(descriptor, false);
}

// Until the descriptor has something to read, the terminal goes away or a
// signal ends the run. Keys from standard input may come slowly: while the
// next is awaited, the screen shows what the last ones did, repainted when
// a signal asks for it.
void TerminalBackend::wait_until_readable(int descriptor, bool waiting_for_keys) {
  Poller poller;
  for (bool presented = !waiting_for_keys;;) {
    if (waiting_for_keys) {
      check_signals();
    } else {
      handle_signals();
    }
    std::array<pollfd, 3> watched{{{descriptor, POLLIN, 0},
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

void TerminalBackend::discard_input() {
  if (has_terminal() && keys_from_terminal_) tcflush(tty_, TCIFLUSH);
  decoder_.clear();
}

// What follows a pause is meant to be seen: while the notice hides the
// screen, the pause waits for it to be seen again.
void TerminalBackend::pause(int milliseconds) {
  present();
  // A wait without a time limit ends with each repaint a signal asked for.
  while (has_terminal() && notice_shown_) wait_until(std::nullopt, false);
  const std::int64_t deadline = now_milliseconds() + std::max(milliseconds, 0);
  while (now_milliseconds() < deadline) wait_until(deadline, false);
  check_signals();
}

void TerminalBackend::bell() {
  write_terminal(kBell);
}

// With an alternate screen, the shell's screen comes back as it was, the
// cursor where the shell left it; after the program's own end the lines it
// printed last follow there, in the terminal's colours. Without one, the
// normal screen gets the final picture at the end, as much of it as the
// terminal holds, and the cursor where the display's stands.
std::string TerminalBackend::screen_given_back(std::optional<RunEnd> end, TerminalSize size) {
  const VideoState& v = video_for_display();
  std::string out(kBeginFrame);
  if (mouse_) out += kNoMouseReports;
  out += kGiveScreenBack;
  if (alternate_screen_) {
    out += kDefaultRendition;
    if (end == RunEnd::kProgramEnd) {
      out += writer_.last_lines(grid_from_display(v.memory, v.columns), v.cursor_row,
                                v.cursor_column, v.columns);
    }
  } else if (end) {
    out += writer_.final_screen(grid_from_display(v.memory, v.columns), size, v.cursor_row,
                                v.cursor_column, v.columns);
  } else {
    out += writer_.place_cursor(v.cursor_row, v.cursor_column, v.columns);
  }
  out += terminal_modes();
  out += kEndFrame;
  return out;
}

void TerminalBackend::give_back_terminal(std::optional<RunEnd> end) {
  if (has_terminal()) {
    try {
      const TerminalSize size = terminal_size(tty_);
      write_terminal(screen_given_back(end, size));
      final_screen_seen_ = end && !alternate_screen_ && !size.too_small();
    } catch (const Termination&) {
      // Gone already: nothing left to give back.
    }
  }
  signals::forget_terminal_on_fault();
  if (tty_ >= 0) {
    if (saved_mode_) give_modes_back();
    close(tty_);
    tty_ = -1;
  }
  signals::unwatch(std::exchange(replaced_signal_actions_, {}));
}

bool TerminalBackend::finish(RunEnd end) {
  if (!finished_) {
    finished_ = true;
    if (started_) give_back_terminal(end);
  }
  return final_screen_seen_;
}

std::optional<std::uint8_t> TerminalBackend::read_stdin_byte() {
  while (stdin_position_ >= stdin_buffer_.size()) {
    if (stdin_ended_) return std::nullopt;
    wait_until_readable(STDIN_FILENO, true);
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

void TerminalBackend::write_stderr(std::string_view bytes) {
  write_all(STDERR_FILENO, bytes, [] {
    pollfd ready{STDERR_FILENO, POLLOUT, 0};
    poll(&ready, 1, kWaitForever);
  });
}

}  // namespace

void install_terminal_backend(bool utf8, bool mouse) {
  set_backend(std::make_unique<TerminalBackend>(
      utf8 ? TerminalCharset::kUtf8 : charset_from_environment(), mouse));
}

}  // namespace platform
