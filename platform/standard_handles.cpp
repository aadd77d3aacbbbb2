#include "platform/standard_handles.h"

#include "platform/backend.h"

namespace platform {

bool stdin_is_console() { return backend().stdin_is_console(); }
bool stdout_is_console() { return backend().stdout_is_console(); }
std::optional<std::uint8_t> read_stdin_byte() { return backend().read_stdin_byte(); }
void write_stdout(std::string_view bytes) { backend().write_stdout(bytes); }

}  // namespace platform
