#include "platform/standard_handles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/backend.h"
#include "platform/message_text.h"
#include "platform/operation_count.h"

namespace platform {
namespace {

constexpr const char* kNullDevice = "/dev/null";
constexpr int kStandardHandleCount = 3;

bool is_closed(int handle) {
  return fcntl(handle, F_GETFD) == -1 && errno == EBADF;
}

}  // namespace

void open_missing_standard_handles() {
  for (int handle = 0; handle < kStandardHandleCount; ++handle) {
    // The lowest free number is the closed handle's own.
    if (is_closed(handle) && open(kNullDevice, O_RDWR) != handle) return;
  }
}

bool stdin_is_console() {
  return backend().stdin_is_console();
}
bool stdout_is_console() {
  return backend().stdout_is_console();
}
std::optional<std::uint8_t> read_stdin_byte() {
  return backend().read_stdin_byte();
}
void write_stdout(std::string_view bytes) {
  count_console_operation();
  backend().write_stdout(bytes);
}

std::string error_line(std::string_view text) {
  std::string line(kProgramName);
  line += ": ";
  line += text;
  return message_line(line);
}

void write_error_line(std::string_view text) {
  backend().write_stderr(error_line(text));
}

}  // namespace platform
