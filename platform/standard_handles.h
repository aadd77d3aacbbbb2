// The standard input and output of the process, as the console sees them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

bool stdin_is_console();
bool stdout_is_console();

// One byte of redirected standard input, waiting for it; nothing at its end.
std::optional<std::uint8_t> read_stdin_byte();

// Bytes to redirected standard output.
void write_stdout(std::string_view bytes);

}  // namespace platform
