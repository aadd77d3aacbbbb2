// The process's current directory, where the files are looked up.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Makes path the current directory. Empty when done; otherwise the system's
// reason, such as "No such file or directory".
std::optional<std::string> change_directory(const std::string& path);

// Its full name; "." when the system cannot tell it.
std::string current_directory();

}  // namespace platform
