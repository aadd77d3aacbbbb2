#include "platform/terminal_device.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

constexpr const char* kControllingTerminal = "/dev/tty";
constexpr std::string_view kDumbTerminal = "dumb";
constexpr std::array<int, 3> kStandardHandles = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
// Not blocking, so that a write that finds no room can wait for a signal too.
constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

bool is_terminal(int descriptor) {
  return isatty(descriptor) == 1;
}

int open_terminal_named(const char* name) {
  const int descriptor = open(name, kOpenFlags);
  if (descriptor >= 0 && !is_terminal(descriptor)) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

// The same terminal on a descriptor of our own.
int reopen_standard_handle(int handle) {
  std::array<char, PATH_MAX> name{};
  if (!is_terminal(handle) || ttyname_r(handle, name.data(), name.size()) != 0) return -1;
  return open_terminal_named(name.data());
}

}  // namespace

std::optional<std::string> unusable_terminal_type(const char* term) {
  if (term == nullptr || term != kDumbTerminal) return std::nullopt;
  return "the terminal cannot show the screen (TERM=dumb: it has no cursor movement or colours)";
}

TerminalHandle find_terminal() {
  if (const int descriptor = open_terminal_named(kControllingTerminal); descriptor >= 0) {
    return TerminalHandle{descriptor, {}};
  }
  const int controlling_error = errno;
  for (int handle : kStandardHandles) {
    if (const int descriptor = reopen_standard_handle(handle); descriptor >= 0) {
      return TerminalHandle{descriptor, {}};
    }
  }
  TerminalHandle none;
  none.why_none = std::string("no terminal to show the screen on (") + kControllingTerminal + ": " +
                  std::strerror(controlling_error) +
                  ", and no standard handle is a terminal it can use)";
  return none;
}

TerminalSize terminal_size(int terminal) {
  winsize size{};
  if (ioctl(terminal, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};  // unknown: take it as large enough
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace platform
