#include "platform/current_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::optional<std::string> change_directory(const std::string& path) {
  if (chdir(path.c_str()) == 0) return std::nullopt;
  return std::string(std::strerror(errno));
}

}  // namespace platform
