// Read-only file access in the current directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class FileError {
  kNone,
  kNotFound,       // no such file
  kPathNotFound,   // a directory of the path is missing
  kAccessDenied,   // the system refused access
  kLocked,         // a lock held by someone else
  kOther,
};

struct OpenedFile {
  int handle = -1;
  FileError error = FileError::kNone;
};

// Opens a file for reading. Each part of the path that has no exact match in
// its directory is matched to an entry that differs only in letter case.
OpenedFile open_for_reading(std::string_view path);

// Reads up to size bytes; the count read (0 at the end), or -1 with the error.
long read_file(int handle, void* buffer, std::size_t size, FileError* error);

void close_file(int handle);

// Finds the entry of dir that names name: an exact match first, then one
// that differs only in letter case. Empty when there is none.
std::string match_name_in_directory(const std::string& dir, const std::string& name);

}  // namespace platform
