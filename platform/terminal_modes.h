// The modes the reader puts the terminal in for its run, and the sequences
// that take the terminal's screen at the start and give it back at the end.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform {

// The line discipline for the run: bytes as typed, nothing echoed, no
// signals from keys, reads that never wait.
termios raw_mode(termios mode);

// What is sent when the run takes the screen, and when it gives it back.
std::string_view enter_modes();
std::string_view leave_modes();

}  // namespace platform
