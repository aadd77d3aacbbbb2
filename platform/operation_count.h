// A count of the console operations run so far: every use of the display
// memory, of a file, of standard output or of the bell. Two key polls that
// find no key with the same count between them show a program that did
// nothing but poll: until a key or a signal comes, it can only poll again.
#pragma once

#include <cstdint>

namespace platform {

std::uint64_t console_operations();
void count_console_operation();

}  // namespace platform
