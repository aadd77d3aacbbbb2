// The files on the system's disk, through POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/file_paths.h"
#include "platform/files.h"
#include "platform/operation_count.h"

namespace platform {

void close_descriptor(int descriptor) {
  ::close(descriptor);
}

namespace {

FileError open_error(int number) {
  switch (number) {
    case ENOENT:
      return FileError::kNotFound;
    case ENOTDIR:
      return FileError::kPathNotFound;
    case EACCES:
    case EPERM:
      return FileError::kAccessDenied;
    case EAGAIN:
    case ETXTBSY:
      return FileError::kLocked;
    default:
      return FileError::kOther;
  }
}

FileError read_error(int number) {
  switch (number) {
    case EAGAIN:  // a mandatory lock held by someone else
      return FileError::kLocked;
    case EACCES:
    case EPERM:
      return FileError::kAccessDenied;
    default:
      return FileError::kOther;
  }
}

bool is_regular_file(const FileHandle& file) {
  struct stat status;
  return fstat(file.descriptor(), &status) == 0 && S_ISREG(status.st_mode);
}

// The system's own full name of what path names, every link followed.
std::optional<std::string> real_path(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> full(realpath(path.c_str(), nullptr), &free);
  if (!full) return std::nullopt;
  return std::string(full.get());
}

// Both full names without links; an empty directory holds nothing.
bool lies_within(std::string_view path, std::string_view directory) {
  if (directory.empty()) return false;
  if (directory.size() == 1 && directory.front() == kPathSeparator) return true;
  return path.starts_with(directory) &&
         (path.size() == directory.size() || path[directory.size()] == kPathSeparator);
}

// Whether what path names lies outside the directory (a full name without links).
bool leads_outside(const std::string& path, std::string_view directory) {
  const std::optional<std::string> real = real_path(path);
  return real && !lies_within(*real, directory);
}

// The directory open_for_reading keeps to; none: anywhere.
std::optional<std::string>& kept_inside() {
  static std::optional<std::string> directory;
  return directory;
}

}  // namespace

bool leads_outside_current_directory(std::string_view path, std::string_view spelled) {
  const std::optional<std::string> resolved = resolve_path(path, spelled);
  const std::optional<std::string> here = real_path(".");
  return resolved && here && leads_outside(*resolved, *here);
}

ReadingKeptInside::ReadingKeptInside() : before_(kept_inside()) {
  // A current directory without a full name keeps every file out.
  kept_inside() = real_path(".").value_or(std::string());
}

ReadingKeptInside::~ReadingKeptInside() {
  kept_inside() = before_;
}

std::string match_name_in_directory(const std::string& dir,
                                    std::span<const std::string> spellings) {
  const std::string where = dir.empty() ? std::string(".") : dir;
  // By name first: that needs no right to list the directory, and is quick.
  const auto names_entry = [&](const std::string& spelling) {
    struct stat status;
    return fstatat(AT_FDCWD, join_path(where, spelling).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  };
  const auto each_entry = [&](const auto& consider) {
    DIR* listing = opendir(where.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = readdir(listing)) consider(entry->d_name);
    closedir(listing);
  };
  return matching_entry(spellings, names_entry, each_entry);
}

OpenedFile open_for_reading(std::string_view path, std::string_view spelled) {
  count_console_operation();
  const std::optional<std::string> resolved = resolve_path(path, spelled);
  if (!resolved) return {FileHandle(), FileError::kPathNotFound};
  if (kept_inside() && leads_outside(*resolved, *kept_inside())) {
    return {FileHandle(), FileError::kAccessDenied};
  }

  // Opened non-blocking and left so: a pipe without a writer does not hold up the
  // open, and a read that finds nothing yet waits in the back end, where a
  // signal ends the wait.
  int descriptor = -1;
  for (;;) {
    descriptor = open(resolved->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor >= 0 || errno != EINTR) break;
    handle_signals();
  }
  if (descriptor < 0) return {FileHandle(), open_error(errno)};
  FileHandle file(descriptor);
  struct stat status;
  if (fstat(file.descriptor(), &status) != 0 || S_ISDIR(status.st_mode)) {
    return {FileHandle(), FileError::kNotFound};
  }
  return {std::move(file), FileError::kNone};
}

long read_file(const FileHandle& file, void* buffer, std::size_t size, FileError* error) {
  count_console_operation();
  for (;;) {
    const ssize_t count = read(file.descriptor(), buffer, size);
    if (count >= 0) return static_cast<long>(count);
    if (errno == EINTR) {
      handle_signals();
    } else if ((errno == EAGAIN || errno == EWOULDBLOCK) && !is_regular_file(file)) {
      wait_for_file(file.descriptor());
    } else {
      if (error != nullptr) *error = read_error(errno);
      return -1;
    }
  }
}

FileIdentity file_identity(const FileHandle& file) {
  struct stat status;
  if (fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return {true,
          static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size),
          status.st_mtim.tv_sec,
          status.st_mtim.tv_nsec,
          status.st_ctim.tv_sec,
          status.st_ctim.tv_nsec};
}

bool seek_file(const FileHandle& file, std::uint64_t offset) {
  return lseek(file.descriptor(), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

}  // namespace platform
