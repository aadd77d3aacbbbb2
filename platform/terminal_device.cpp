#include "platform/terminal_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kTerminalDevice = "/dev/tty";

}  // namespace

TerminalSize terminal_size(int terminal) {
  winsize size{};
  if (ioctl(terminal, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};  // unknown: take it as large enough
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

// Not blocking, so that a write that finds no room can wait for a signal too.
int open_terminal() {
  return open(kTerminalDevice, O_RDWR | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace platform
