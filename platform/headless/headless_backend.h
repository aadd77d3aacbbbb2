// A back end without a terminal, for tests: keys come from a script, one per
// wait, and what would be shown is kept as frames.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard_buffer.h"
#include "platform/pointer_click.h"
#include "platform/video.h"

namespace platform {

class HeadlessBackend : public Backend {
 public:
  using Frame = DisplayMemory;

  // Keys the user types: one arrives at each wait for input (kNothingTyped:
  // a wait in which nothing arrives). When none is left the program runs on
  // until it is at rest (a wait with no time limit), and the run ends there
  // as if the terminal had gone away: the last frame is what a user would see.
  static constexpr KeyWord kNothingTyped = 0xFFFF;
  // In place of a key: the next of `clicks` arrives at that wait.
  static constexpr KeyWord kClicked = 0xFFFE;
  std::deque<KeyWord> typed;
  std::deque<Click> clicks;
  // The keys each click stood for, as the reader typed them.
  std::vector<std::vector<KeyWord>> keys_of_clicks;
  bool stdin_console = true;
  bool stdout_console = true;
  std::string stdin_bytes;  // redirected standard input
  std::size_t stdin_position = 0;
  std::string stdout_bytes;  // redirected standard output
  std::string stderr_bytes;
  int bells = 0;
  int pauses = 0;
  bool started = false;
  bool finished = false;
  RunEnd ended_by = RunEnd::kProgramEnd;  // as the last finish() was told
  std::vector<Frame> frames;              // each presented screen that differed from the last
  // The time limit of each wait for input, kUntilInput for a wait that would
  // last until input or a signal comes.
  std::vector<std::optional<int>> waits;
  int file_waits = 0;
  int waits_after_keys = 0;  // timed waits after the typed keys ran out

  void start() override;
  void present() override;
  void wait_for_input(std::optional<int> milliseconds) override;
  void wait_for_file(int descriptor) override;
  void handle_signals() override {}
  void discard_input() override;
  void pause(int milliseconds) override;
  void bell() override;
  void keys_of_click(std::span<const KeyWord> keys) override {
    keys_of_clicks.emplace_back(keys.begin(), keys.end());
  }
  bool finish(RunEnd end) override;
  bool stdin_is_console() override { return stdin_console; }
  bool stdout_is_console() override { return stdout_console; }
  std::optional<std::uint8_t> read_stdin_byte() override;
  void write_stdout(std::string_view bytes) override;
  void write_stderr(std::string_view bytes) override;
};

// A fresh machine (reset_machine) with a fresh headless back end, which it
// returns. The console and the reader make their own values fresh as a run
// starts; a test makes every layer fresh instead (app/run_state.h).
HeadlessBackend& install_headless_backend();

}  // namespace platform
