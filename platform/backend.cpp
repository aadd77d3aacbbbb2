#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::unique_ptr<Backend>& installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

void set_backend(std::unique_ptr<Backend> backend) {
  installed() = std::move(backend);
}

Backend& backend() {
  if (!installed()) {
    std::fputs(
        "vorne: the display, keyboard or standard handles were used before a back end "
        "was installed\n",
        stderr);
    std::abort();
  }
  return *installed();
}

}  // namespace platform
