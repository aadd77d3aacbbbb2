// The operating system's console output, one byte at a time: at the console it
// writes teletype fashion into the display at the hardware cursor; redirected
// it writes the bytes to standard output.
#pragma once

#include <string_view>

namespace platform {

void console_write(std::string_view bytes);

}  // namespace platform
