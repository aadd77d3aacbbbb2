// File names as the PC's disk system takes them, and opening a file by one.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "platform/file_handle.h"

namespace console {

// The full name a file name stands for: "C:", then every directory from the
// root, each after a backslash, letters in upper case and each part cut to
// eight characters and an extension of three. Relative names start from the
// current directory. Raises 52 for an empty name, 68 for a drive other than
// C: and 64 for a name the disk system does not accept.
std::string shape_file_name(std::string_view name,
                            std::source_location where = std::source_location::current());

// Opens the file a name stands for, read-only. On top of the name errors: 76 when a directory of
// the path is missing, 75 when access is refused, 70 for a lock, 53 otherwise.
platform::FileHandle open_for_input(std::string_view name,
                                    std::source_location where = std::source_location::current());

}  // namespace console
