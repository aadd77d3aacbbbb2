// The process's current directory, where the files are looked up.
#pragma once

#include <string>

namespace platform {

// Its full name; "." when the system cannot tell it.
std::string current_directory();

}  // namespace platform
