#include "platform/backend.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"

namespace platform {
namespace {
std::unique_ptr<Backend>& installed() {
  return machine().backend;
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

void wait_for_file(int descriptor) {
  if (installed()) {
    installed()->wait_for_file(descriptor);
  } else {
    wait_until_readable(descriptor);
  }
}

void handle_signals() {
  if (installed()) installed()->handle_signals();
}

void wait_until_readable(int descriptor) {
  pollfd file{descriptor, POLLIN, 0};
  while (poll(&file, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace platform
