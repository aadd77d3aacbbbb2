// Single-precision arithmetic whose faults end the program as run-time
// errors, as the real-number unit's exceptions did.
#pragma once

#include <source_location>

namespace console {

// Raises 6 "Overflow" when the result is too large (or invalid).
float add_reals(float a, float b, std::source_location where = std::source_location::current());
float subtract_reals(float a, float b,
                     std::source_location where = std::source_location::current());
// Also raises 11 "Division by zero" for a non-zero value divided by 0, and
// 6 "Overflow" for 0 divided by 0.
float divide_reals(float a, float b, std::source_location where = std::source_location::current());

// Rounds to the nearest whole number; 6 "Overflow" outside -32768..32767.
int real_to_integer(float value, std::source_location where = std::source_location::current());

}  // namespace console
