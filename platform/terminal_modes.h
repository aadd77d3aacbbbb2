// The modes the reader puts the terminal in for its run, and the sequences
// that take the terminal's screen at the start and give it back at the end.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform {

// The line discipline for the run: bytes as typed, nothing echoed, no
// signals from keys, reads that never wait.
termios raw_mode(termios mode);

// The run's own modes (no autowrap, no cursor), and the terminal's again.
std::string_view own_modes();
std::string_view terminal_modes();

// Takes the alternate screen, where the wheel sends Up and Down; terminals
// that clear in the current colours clear it in the rendition sent before.
std::string_view take_screen();
// The normal screen again, with the wheel as it was; the picture to leave
// there is painted after it.
std::string_view give_screen_back();

// Output between these two is shown at once by terminals that can.
std::string_view begin_frame();
std::string_view end_frame();

}  // namespace platform
