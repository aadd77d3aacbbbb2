#include "platform/terminal_modes.h"

namespace platform {
namespace {

constexpr std::string_view kEnterModes = "\x1b[?7l\x1b[?25l";  // no autowrap, no cursor
constexpr std::string_view kLeaveModes = "\x1b[?7h\x1b[?25h";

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

std::string_view enter_modes() {
  return kEnterModes;
}
std::string_view leave_modes() {
  return kLeaveModes;
}

}  // namespace platform
