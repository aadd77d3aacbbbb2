// The standard input and output of the process, as the console sees them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The name the program gives itself in what it writes on standard error.
inline constexpr std::string_view kProgramName = "vorne";

// Opens the null device on each of descriptors 0-2 that is closed, so that
// nothing the program opens later takes a standard handle's number. First
// thing in the program.
void open_missing_standard_handles();

bool stdin_is_console();
bool stdout_is_console();

// One byte of redirected standard input, waiting for it; nothing at its end.
std::optional<std::uint8_t> read_stdin_byte();

// Bytes to redirected standard output.
void write_stdout(std::string_view bytes);

// A message after the program's name, "vorne: " text, as message_line
// shows it with its line end.
std::string error_line(std::string_view text);

// That line on standard error.
void write_error_line(std::string_view text);

}  // namespace platform
