#include "platform/file_handle.h"

#include "platform/operation_count.h"

namespace platform {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = other.release();
  }
  return *this;
}

void FileHandle::close() {
  if (descriptor_ < 0) return;
  count_console_operation();
  close_descriptor(descriptor_);
  descriptor_ = -1;
}

}  // namespace platform
