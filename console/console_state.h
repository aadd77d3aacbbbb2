// Everything the console layer keeps for the run, in one place. There is one
// console, alive for the whole process and fresh at its start. The start of
// the program makes its text screen fresh and decides where keys come from;
// every way out of the program closes the channel; the line places stay from
// one use of the channel to the next. A test makes all of it fresh with
// reset_console (through the one reset of every layer, app/run_state.h).
#pragma once

#include "console/clicks.h"
#include "console/input_channel.h"
#include "console/text_screen.h"

namespace console {

struct Console {
  TextScreen screen;     // text_screen.h
  InputChannel channel;  // channel 1: input_file.h, line_places.h
  // Keys come from redirected standard input (keyboard.h).
  bool keys_from_stdin = false;
  // While a poll waits for a key or a click: what a click means (clicks.h).
  const ClickMeaning* click_meaning = nullptr;
};

// Made before anything runs, so that no use of it tests a guard: the
// channel's reads use it for every line.
inline constinit Console the_console;

inline Console& console_state() {
  return the_console;
}

// The text screen as at program start, the channel closed with no line
// places, keys from the keyboard.
void reset_console();

}  // namespace console
