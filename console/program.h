// Start and end of the program: the start-up set-up, the normal end, and the
// end sequence every way out goes through (report, key prompt, restore).
#pragma once

#include <functional>
#include <string_view>

namespace console {

// Thrown by end_program; only run_program catches it.
struct ProgramEnd {};

// The normal end: never returns.
[[noreturn]] void end_program();

// Runs the program's body between the start-up and the end sequence, and
// returns the exit status: 0 for the normal end, the error's number for a
// numbered run-time error, 255 for the others, 128 + n for signal n. The
// advice goes with the end's note of a missing file (see error_notes).
int run_program(const std::function<void()>& body, std::string_view missing_file_advice = {});

}  // namespace console
