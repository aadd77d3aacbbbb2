#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/backend.h"
#include "platform/console_operations.h"

namespace platform {
namespace {

constexpr char kSeparator = '/';
constexpr std::string_view kSelf = ".";
constexpr std::string_view kParent = "..";
constexpr std::size_t kReadChunk = 4096;

std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(kSeparator, start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == kSeparator) return dir + name;
  return dir + kSeparator + name;
}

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

}  // namespace

std::string match_name_in_directory(const std::string& dir,
                                    std::span<const std::string> spellings) {
  if (spellings.empty() || spellings.front().empty()) return {};
  const std::string& name = spellings.front();
  const std::string where = dir.empty() ? std::string(kSelf) : dir;
  // By name first: that needs no right to list the directory, and is quick.
  for (const std::string& spelling : spellings) {
    struct stat status;
    if (fstatat(AT_FDCWD, join(where, spelling).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
      return spelling;
    }
  }
  DIR* listing = opendir(where.c_str());
  if (listing == nullptr) return {};
  // Of several entries that differ only in case, the first in byte order, so
  // that the choice does not depend on the order the directory lists them in.
  std::string found;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view candidate = entry->d_name;
    if (ascii::equal_ignoring_case(candidate, name) && (found.empty() || candidate < found)) {
      found = candidate;
    }
  }
  closedir(listing);
  return found;
}

std::string match_name_in_directory(const std::string& dir, const std::string& name) {
  return match_name_in_directory(dir, std::span(&name, 1));
}

OpenedFile open_for_reading(std::string_view path, std::string_view spelled) {
  count_console_operation();
  const std::vector<std::string> parts = components(path);
  std::vector<std::string> spellings = components(spelled);
  if (spellings.size() != parts.size()) spellings.clear();
  std::string resolved =
      !path.empty() && path.front() == kSeparator ? std::string(1, kSeparator) : std::string();
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string entry = parts[k];
    if (entry != kSelf && entry != kParent) {
      std::vector<std::string> names{entry};
      if (!spellings.empty() && spellings[k] != entry) names.push_back(spellings[k]);
      std::string match = match_name_in_directory(resolved, names);
      const bool last = k + 1 == parts.size();
      if (match.empty() && !last) return {FileHandle(), FileError::kPathNotFound};
      // A last part without a match is opened as given, so that the system
      // tells a missing file from a refused look-up.
      if (!match.empty()) entry = std::move(match);
    }
    resolved = join(resolved, entry);
  }
  if (resolved.empty()) resolved = std::string(kSelf);

  // Not blocking, and kept so: a pipe without a writer does not hold up the
  // open, and a read that finds nothing yet waits in the back end, where a
  // signal ends the wait.
  int descriptor = -1;
  for (;;) {
    descriptor = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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

std::size_t read_fully(const FileHandle& file, void* buffer, std::size_t size) {
  auto* into = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < size) {
    const long count = read_file(file, into + got, size - got, nullptr);
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  return got;
}

std::string read_to_end(const FileHandle& file) {
  std::string bytes;
  std::array<char, kReadChunk> chunk;
  for (;;) {
    const long count = read_file(file, chunk.data(), chunk.size(), nullptr);
    if (count <= 0) return bytes;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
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
