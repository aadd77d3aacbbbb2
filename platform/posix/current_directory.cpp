// The current directory of the process, through POSIX calls.
#include "platform/current_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

std::optional<std::string> change_directory(const std::string& path) {
  if (chdir(path.c_str()) == 0) return std::nullopt;
  return std::string(std::strerror(errno));
}

std::string current_directory() {
  const std::unique_ptr<char, decltype(&free)> name(getcwd(nullptr, 0), &free);
  return name ? std::string(name.get()) : std::string(".");
}

}  // namespace platform
