#include "platform/current_directory.h"

#include <unistd.h>

#include <memory>

namespace platform {

std::string current_directory() {
  const std::unique_ptr<char, decltype(&free)> name(getcwd(nullptr, 0), &free);
  return name ? std::string(name.get()) : std::string(".");
}

}  // namespace platform
