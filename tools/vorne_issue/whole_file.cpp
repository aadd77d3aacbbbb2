#include "tools/vorne_issue/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "platform/file_handle.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

constexpr std::size_t kChunkBytes = 65536;
constexpr mode_t kNewFileMode = 0666;  // less the umask

[[noreturn]] void fail(const std::string& path, std::string_view doing, int error) {
  throw ToolError(path + ": cannot " + std::string(doing) + ": " +
                  std::system_category().message(error));
}

}  // namespace

std::string read_whole_file(const std::string& path, std::size_t most) {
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
  const platform::FileHandle file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
  if (!file.is_open()) fail(path, "write", errno);
  while (!bytes.empty()) {
    const ssize_t put = ::write(file.descriptor(), bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail(path, "write", errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace vorne_issue
