// The modes the reader puts the terminal in for its run, and the sequences
// that take the terminal's screen at the start and give it back at the end.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform {

// The line discipline for the run: bytes as typed, nothing echoed, reads
// that never wait. Of the keys that send signals only the suspend key
// (Ctrl-Z) is left: the interrupt and quit keys are bytes like any other.
termios raw_mode(termios mode);

// From the value of TERM (null when unset): whether the terminal has an
// alternate screen, which leaves the shell's own untouched. The VT100 family,
// the ANSI and Linux consoles, and a terminal whose kind is not told, have none.
bool has_alternate_screen(const char* term);

// The run's own modes (no autowrap, no cursor), and the terminal's again:
// autowrap on, unless the terminal said it was off when the run began.
inline constexpr std::string_view kOwnModes = "\x1b[?7l\x1b[?25l";
inline constexpr std::string_view kTerminalModes = "\x1b[?7h\x1b[?25h";
inline constexpr std::string_view kTerminalModesWithoutAutowrap = "\x1b[?25h";

// Takes the alternate screen, where the wheel sends Up and Down; terminals
// that clear in the current colours clear it in the rendition sent before.
// The wheel's mode is saved first, to be put back where the terminal can.
inline constexpr std::string_view kTakeScreen = "\x1b[?1049h\x1b[?1007s\x1b[?1007h";
// The normal screen again, with the wheel as it was (or off, where the
// terminal keeps no saved mode) and the whole screen as the scroll region,
// whatever a frame cut short left; what to leave there comes after.
inline constexpr std::string_view kGiveScreenBack = "\x1b[r\x1b[?1007l\x1b[?1007r\x1b[?1049l";
// The terminal's own colours and no attributes, for what is written next.
inline constexpr std::string_view kDefaultRendition = "\x1b[0m";

// With --mouse: the mouse's presses, releases and wheel reported in the
// form of any size (SGR), and no longer.
inline constexpr std::string_view kMouseReports = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kNoMouseReports = "\x1b[?1006l\x1b[?1000l";

// Output between these two is shown at once by terminals that can.
inline constexpr std::string_view kBeginFrame = "\x1b[?2026h";
inline constexpr std::string_view kEndFrame = "\x1b[?2026l";

}  // namespace platform
