// File names as the PC's disk system takes them, and opening a file by one.
#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/file_handle.h"
#include "platform/files.h"

namespace console {

// The full name a file name stands for: "C:", then every directory from the
// root, each after a backslash, letters in upper case and each part cut to
// eight characters and an extension of three. Relative names start from the
// current directory. Raises 52 for an empty name, 68 for a drive other than
// C: and 64 for a name the disk system does not accept.
std::string shape_file_name(std::string_view name,
                            std::source_location where = std::source_location::current());

// Why a name may open another file than the one it spells.
inline constexpr std::string_view kCutNamesRule =
    "the PC's file names are cut to 8 characters and an extension of 3";

// The name as the disk system opens it when its rules cut a part of it
// (letters in upper case, a backslash between the parts): "NIGHTBUS.DAT" for
// "nightbus_stories.dat". None when every part is whole, or the disk system
// refuses the name.
std::optional<std::string> cut_file_name(std::string_view name);

// Where a name leads from the current directory by its spelling alone.
enum class NameReach {
  kWithin,    // the current directory or a directory within it
  kFromRoot,  // from the root of the drive: "\x", "/x", "\\host\x"
  kDrive,     // a drive of its own: "C:x", "C:\x"
  kUpAndOut,  // by ".." above the current directory: "..\x", "a/../../x"
};
NameReach name_reach(std::string_view name);

// Whether the file open_for_input would open for a name lies outside the
// current directory and the directories within it, once every link is
// followed. False for a name that names nothing, or that the disk system
// does not take.
bool opens_outside_current_directory(std::string_view name);

// The run-time error of an open that failed: 76 when a directory of the
// path is missing, 75 when access is refused, 70 for a lock, 53 otherwise.
int open_error_code(platform::FileError failure);

// Opens the file a name stands for, read-only. Raises the name errors, and
// those of open_error_code.
platform::FileHandle open_for_input(std::string_view name,
                                    std::source_location where = std::source_location::current());

}  // namespace console
