// What stands behind the display, the keyboard and the standard handles: the
// real terminal, a web page, or a headless one for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard_buffer.h"

namespace platform {

// Thrown when something outside ends the run: a signal, or the terminal going
// away. The console's end sequence catches it and exits with the status.
struct Termination {
  int exit_status;
  // Why, for standard error once the terminal is given back; empty for a
  // signal or a lost terminal, which say it themselves.
  std::string reason = {};
};

inline constexpr int kSignalExitBase = 128;
inline constexpr int kHangUpExitStatus = kSignalExitBase + 1;  // as SIGHUP
// The screen cannot be used (no terminal, or one that cannot show it); the
// reason was said on standard error.
inline constexpr int kNoScreenExitStatus = 1;
// The devices fail in a way the run cannot go on from.
inline constexpr int kDeviceFailureExitStatus = 255;

// How the run ended, which decides what the terminal is left showing.
enum class RunEnd : std::uint8_t {
  kProgramEnd,    // the program ended itself: the lines it printed last stay in sight
  kRunTimeError,  // a failure ended it, which the end tells on standard error
  kTerminated,    // a signal or the terminal going away: nothing more is said
};

// A wait for input without a time limit: it ends when input arrives, a
// signal comes, or a key's own deadline passes (a lone Escape).
inline constexpr std::optional<int> kUntilInput = std::nullopt;

class Backend {
 public:
  virtual ~Backend() = default;

  // Takes over the devices at program start (raw keyboard, no signals).
  virtual void start() = 0;
  // Brings what the user sees up to date with video().
  virtual void present() = 0;
  // Reads the input that is there into the keyboard buffer, waiting up to
  // the given time for some to arrive (kUntilInput: no limit). May throw
  // Termination.
  virtual void wait_for_input(std::optional<int> milliseconds) = 0;
  // Waits until a file that had nothing to read for now has some, or its
  // end. The signals that come meanwhile are handled as in every wait (and
  // may throw Termination); nothing is presented.
  virtual void wait_for_file(int descriptor) = 0;
  // Handles at once what the signals that came ask for: the end of the run
  // (thrown as Termination), a stop. Called when a signal cuts a system
  // call short.
  virtual void handle_signals() = 0;
  // Drops input that has arrived but is not in the keyboard buffer yet.
  virtual void discard_input() = 0;
  // A pause that does not read input.
  virtual void pause(int milliseconds) = 0;
  virtual void bell() = 0;
  // The keys a click stood for, as they go into the keyboard buffer: for a
  // back end that keeps the keys taken (the page's address).
  virtual void keys_of_click(std::span<const KeyWord> /*keys*/) {}
  // Gives the devices back at the end: output up to date, cursor shown, modes
  // as found at start. Safe to call more than once. True when the user can
  // still see the whole of the final screen once the devices are given back.
  virtual bool finish(RunEnd end) = 0;

  virtual bool stdin_is_console() = 0;
  virtual bool stdout_is_console() = 0;
  // Waits for one byte of redirected standard input; nothing at its end.
  virtual std::optional<std::uint8_t> read_stdin_byte() = 0;
  virtual void write_stdout(std::string_view bytes) = 0;
  virtual void write_stderr(std::string_view bytes) = 0;
};

void set_backend(std::unique_ptr<Backend> backend);
// The installed back end. Using the devices before one is installed is a
// fault of the program: it is reported on standard error and the run aborts.
Backend& backend();

// The back end's wait_for_file; without a back end (the tools) a plain wait.
void wait_for_file(int descriptor);
// The plain wait: until the file has something to read, or its end.
void wait_until_readable(int descriptor);
// The back end's handle_signals; nothing without a back end.
void handle_signals();

}  // namespace platform
