#include "tools/vorne_issue/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/file_handle.h"
#include "tools/vorne_issue/file_kind.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 65536;
constexpr mode_t kNewFileMode = 0666;  // less the umask
constexpr mode_t kModeBits = 07777;
// As many links as the system follows in one path.
constexpr int kMostLinks = 40;
// Tries for a temporary name no other file has; each is new at random.
constexpr int kNameTries = 100;
constexpr std::string_view kNameLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 8;
// Of the target's name in the temporary one: with a dot before it and the
// random part after, well inside the longest name a directory holds.
constexpr std::size_t kLongestNamePart = 200;
// The descriptors a path such as /dev/stdout may name: their bytes go there.
constexpr int kOutputDescriptors[] = {STDOUT_FILENO, STDERR_FILENO};

[[noreturn]] void fail(const std::string& path, std::string_view doing, int error) {
  throw ToolError(path + ": cannot " + std::string(doing) + ": " +
                  std::system_category().message(error));
}

void write_all(int descriptor, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail(path, "write", errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

bool same_file(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The standard descriptor that has the file open, or -1.
int output_descriptor_of(const struct stat& file) {
  for (const int descriptor : kOutputDescriptors) {
    struct stat status;
    if (fstat(descriptor, &status) == 0 && same_file(status, file)) return descriptor;
  }
  return -1;
}

// Where a chain of symbolic links ends, whether or not a file is there.
fs::path final_target(const std::string& path) {
  fs::path target = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::error_code not_a_link;
    const fs::path next = fs::read_symlink(target, not_a_link);
    if (not_a_link) return target;
    target = target.parent_path() / next;
  }
  fail(path, "write", ELOOP);
}

std::string random_letters() {
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, kNameLetters.size() - 1);
  std::string letters;
  for (std::size_t k = 0; k < kRandomLetters; ++k) letters += kNameLetters[letter(random)];
  return letters;
}

// A new file beside a target, under a name no other file had, removed again
// unless it replaces the target.
class Temporary {
 public:
  // path: as messages name the target; replacing: whether a file is there.
  Temporary(const fs::path& target, const std::string& path, bool replacing) : path_(path) {
    const std::string stem = "." + target.filename().string().substr(0, kLongestNamePart) + ".";
    for (int attempt = 0; attempt < kNameTries && descriptor_ < 0; ++attempt) {
      const fs::path name = target.parent_path() / (stem + random_letters());
      descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      if (descriptor_ >= 0) name_ = name;
      if (descriptor_ < 0 && errno != EEXIST) break;
    }
    const char* doing = replacing ? "write a new file in its directory" : "write";
    if (descriptor_ < 0) fail(path, doing, errno);
  }
  ~Temporary() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int descriptor() const { return descriptor_; }

  // The owner and permissions of the file it replaces, as far as they can be read.
  void take_over(const struct stat& old) {
    if (fchown(descriptor_, old.st_uid, old.st_gid) != 0) {
      // Another owner is root's to give; the file stays the writer's.
    }
    if (fchmod(descriptor_, old.st_mode & kModeBits) != 0) fail(path_, "write", errno);
  }

  // Once every byte is on the disk the temporary takes the target's name.
  void replace(const fs::path& target) {
    if (fsync(descriptor_) != 0) fail(path_, "write", errno);
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0) fail(path_, "write", errno);
    if (::rename(name_.c_str(), target.c_str()) != 0) fail(path_, "write", errno);
    name_.clear();
  }

 private:
  std::string path_;
  fs::path name_;  // empty until made, and once renamed
  int descriptor_ = -1;
};

// A device or a pipe: the bytes go to it, for it has no old content to keep.
void write_in_place(const std::string& path, std::string_view bytes) {
  const platform::FileHandle file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!file.is_open()) fail(path, "write", errno);
  write_all(file.descriptor(), bytes, path);
}

}  // namespace

std::string read_whole_file(const std::string& path, std::size_t most) {
  require_file(path, Pipes::kTaken);
  const platform::FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.is_open()) fail(path, "read", errno);
  std::string bytes;
  std::array<char, kChunkBytes> chunk;
  for (;;) {
    const ssize_t got = ::read(file.descriptor(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(path, "read", errno);
    if (got == 0) return bytes;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
    if (bytes.size() > most) {
      throw ToolError(path + ": too large: over " + std::to_string(most) + " bytes");
    }
  }
}

void write_whole_file(const std::string& path, std::string_view bytes) {
  struct stat old;
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) fail(path, "write", errno);
  if (exists && S_ISDIR(old.st_mode)) fail(path, "write", EISDIR);
  if (exists && !S_ISREG(old.st_mode)) return write_in_place(path, bytes);
  if (exists) {
    const int descriptor = output_descriptor_of(old);
    if (descriptor >= 0) return write_all(descriptor, bytes, path);
    // The old file's permissions still decide whether it may be written.
    if (::access(path.c_str(), W_OK) != 0) fail(path, "write", errno);
  }
  const fs::path target = final_target(path);
  Temporary temporary(target, path, exists);
  if (exists) temporary.take_over(old);
  write_all(temporary.descriptor(), bytes, path);
  temporary.replace(target);
}

bool same_regular_file(const std::string& one, const std::string& other) {
  struct stat first, second;
  return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 &&
         S_ISREG(first.st_mode) && same_file(first, second);
}

}  // namespace vorne_issue
