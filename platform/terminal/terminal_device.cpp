#include "platform/terminal/terminal_device.h"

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
constexpr int kFirstOwnDescriptor = STDERR_FILENO + 1;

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

// The same terminal on a descriptor of our own. The first time a terminal
// cannot be opened by its name, why_not gets the name and the reason.
int reopen_standard_handle(int handle, std::string& why_not) {
  std::array<char, PATH_MAX> name{};
  if (!is_terminal(handle) || ttyname_r(handle, name.data(), name.size()) != 0) return -1;
  const int descriptor = open_terminal_named(name.data());
  if (descriptor < 0 && why_not.empty()) {
    why_not = std::string(name.data()) + ": " + std::strerror(errno);
  }
  return descriptor;
}

// A terminal whose device we may not open (su from another user's terminal)
// is still ours through a standard handle open for reading and writing: a
// copy of it, which shares its open file, and so the flags found on it.
TerminalHandle share_standard_handle() {
  for (int handle : kStandardHandles) {
    const int flags = fcntl(handle, F_GETFL);
    if (!is_terminal(handle) || flags < 0 || (flags & O_ACCMODE) != O_RDWR) continue;
    const int descriptor = fcntl(handle, F_DUPFD_CLOEXEC, kFirstOwnDescriptor);
    if (descriptor >= 0) return TerminalHandle{descriptor, {}, flags};
  }
  return {};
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
  std::string standard_handle_error;
  for (int handle : kStandardHandles) {
    if (const int descriptor = reopen_standard_handle(handle, standard_handle_error);
        descriptor >= 0) {
      return TerminalHandle{descriptor, {}};
    }
  }
  TerminalHandle shared = share_standard_handle();
  if (shared.descriptor >= 0) return shared;
  shared.why_none =
      std::string("no terminal to show the screen on (") + kControllingTerminal + ": " +
      std::strerror(controlling_error) + ", " +
      (standard_handle_error.empty() ? "and no standard handle is a terminal it can use"
                                     : standard_handle_error) +
      ")";
  return shared;
}

TerminalSize terminal_size(int terminal) {
  winsize size{};
  if (ioctl(terminal, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};  // unknown: take it as large enough
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace platform
