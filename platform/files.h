// Read-only file access in the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_handle.h"

namespace platform {

enum class FileError {
  kNone,
  kNotFound,      // no such file
  kPathNotFound,  // a directory of the path is missing
  kAccessDenied,  // the system refused access
  kLocked,        // a lock held by someone else
  kOther,
};

struct OpenedFile {
  FileHandle file;  // not open when the open failed
  FileError error = FileError::kNone;
};

// Opens a file for reading. Each part of the path that names no entry of its
// directory is tried as spelled (the same path, part for part, as the
// program spells it), then both in UTF-8 (the path is in the PC's character
// set), then matched to an entry that differs only in the case of ASCII
// letters. A read of a file that has nothing yet (a pipe) waits in the back
// end.
OpenedFile open_for_reading(std::string_view path, std::string_view spelled = {});

// Reads up to size bytes; the count read (0 at the end), or -1 with the error.
long read_file(const FileHandle& file, void* buffer, std::size_t size, FileError* error);

// Reads until size bytes came, the file ended or a read failed; the count read.
std::size_t read_fully(const FileHandle& file, void* buffer, std::size_t size);

// The rest of the file, up to its end or a read that fails.
std::string read_to_end(const FileHandle& file);

// What tells one version of a regular file from another: a file that was
// replaced, grown, cut or written differs in one of these.
struct FileIdentity {
  bool known = false;  // false for anything but a regular file
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified_seconds = 0, modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0, changed_nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity file_identity(const FileHandle& file);

// Moves the next read to a byte offset; false when the system refuses.
bool seek_file(const FileHandle& file, std::uint64_t offset);

// Whether what open_for_reading(path, spelled) would open lies outside the
// current directory and the directories within it once every link is
// followed; false when the path names nothing.
bool leads_outside_current_directory(std::string_view path, std::string_view spelled = {});

// While one lives, open_for_reading refuses (kAccessDenied) what leads
// outside the directory that was current when it was made: the folder of an
// issue whose catalog file names its files.
class ReadingKeptInside {
 public:
  ReadingKeptInside();
  ~ReadingKeptInside();
  ReadingKeptInside(const ReadingKeptInside&) = delete;
  ReadingKeptInside& operator=(const ReadingKeptInside&) = delete;

 private:
  std::optional<std::string> before_;
};

// Finds the entry of dir that names name: an exact match first, then one
// that differs only in letter case. Empty when there is none.
std::string match_name_in_directory(const std::string& dir, const std::string& name);
// The same for the first of spellings, each tried by name before the
// directory is listed: a directory that may be searched but not listed
// still finds a spelling that names an entry.
std::string match_name_in_directory(const std::string& dir, std::span<const std::string> spellings);

}  // namespace platform
