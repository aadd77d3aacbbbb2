#include "platform/terminal_modes.h"

namespace platform {
namespace {

constexpr std::string_view kOwnModes = "\x1b[?7l\x1b[?25l";  // no autowrap, no cursor
constexpr std::string_view kTerminalModes = "\x1b[?7h\x1b[?25h";
// The wheel's mode is saved first and put back at the end where the
// terminal can; elsewhere it is switched off again.
constexpr std::string_view kTakeScreen = "\x1b[?1049h\x1b[?1007s\x1b[?1007h";
constexpr std::string_view kGiveScreenBack = "\x1b[?1007l\x1b[?1007r\x1b[?1049l";
constexpr std::string_view kBeginFrame = "\x1b[?2026h";
constexpr std::string_view kEndFrame = "\x1b[?2026l";

}  // namespace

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

std::string_view own_modes() {
  return kOwnModes;
}
std::string_view terminal_modes() {
  return kTerminalModes;
}
std::string_view take_screen() {
  return kTakeScreen;
}
std::string_view give_screen_back() {
  return kGiveScreenBack;
}
std::string_view begin_frame() {
  return kBeginFrame;
}
std::string_view end_frame() {
  return kEndFrame;
}

}  // namespace platform
