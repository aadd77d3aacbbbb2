#include "tools/vorne_issue/bounded_read.h"

#include "platform/files.h"

namespace vorne_issue {

std::string read_at_most(const platform::FileHandle& file, std::size_t most) {
  std::string bytes(most, '\0');
  bytes.resize(platform::read_fully(file, bytes.data(), most));
  return bytes;
}

}  // namespace vorne_issue
