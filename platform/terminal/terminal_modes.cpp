#include "platform/terminal/terminal_modes.h"

#include <unistd.h>

#include <cctype>
#include <string_view>

namespace platform {
namespace {

// Names alone or before a hyphen (linux-16color, ansi-m).
constexpr std::string_view kTerminalsWithoutAlternateScreen[] = {"ansi", "linux", "cons25", "sun"};
// The VT100 family: vt and a model number (vt100, vt220-8), not vte.
constexpr std::string_view kVideoTerminalPrefix = "vt";

bool names(std::string_view term, std::string_view name) {
  return term == name || (term.starts_with(name) && term.substr(name.size()).starts_with('-'));
}

}  // namespace

termios raw_mode(termios mode) {
  mode.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_oflag &= ~OPOST;
  mode.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  mode.c_cflag &= ~(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  mode.c_cc[VINTR] = _POSIX_VDISABLE;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  // Reads never wait: poll() does the waiting.
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  return mode;
}

bool has_alternate_screen(const char* term) {
  if (term == nullptr || *term == '\0') return false;
  const std::string_view name(term);
  for (std::string_view without : kTerminalsWithoutAlternateScreen) {
    if (names(name, without)) return false;
  }
  const bool video_terminal =
      name.starts_with(kVideoTerminalPrefix) && name.size() > kVideoTerminalPrefix.size() &&
      std::isdigit(static_cast<unsigned char>(name[kVideoTerminalPrefix.size()]));
  return !video_terminal;
}

}  // namespace platform
