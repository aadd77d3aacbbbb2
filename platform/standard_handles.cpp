#include "platform/standard_handles.h"

#include "platform/backend.h"
#include "platform/console_operations.h"

namespace platform {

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

}  // namespace platform
