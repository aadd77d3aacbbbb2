#include "platform/backend.h"

#include "platform/headless_backend.h"

namespace platform {
namespace {
std::unique_ptr<Backend>& installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

void set_backend(std::unique_ptr<Backend> backend) { installed() = std::move(backend); }

Backend& backend() {
  if (!installed()) installed() = std::make_unique<HeadlessBackend>();
  return *installed();
}

}  // namespace platform
