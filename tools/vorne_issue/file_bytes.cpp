#include "tools/vorne_issue/file_bytes.h"

#include <array>

#include "platform/files.h"

namespace vorne_issue {
namespace {

constexpr std::size_t kReadChunk = 4096;

}  // namespace

std::string read_all(int handle) {
  std::string bytes;
  std::array<char, kReadChunk> chunk;
  for (;;) {
    const long got = platform::read_file(handle, chunk.data(), chunk.size(), nullptr);
    if (got <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace vorne_issue
