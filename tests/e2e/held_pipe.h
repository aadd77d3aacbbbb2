// A named pipe put in place of a file, held open here for reading and
// writing, so that a program's open finds a writer that never writes.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

namespace e2e {

class HeldPipe {
 public:
  explicit HeldPipe(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    if (mkfifo(path.c_str(), 0666) == 0) fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
  ~HeldPipe() { close_writer(); }
  HeldPipe(const HeldPipe&) = delete;
  HeldPipe& operator=(const HeldPipe&) = delete;

  bool ready() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  bool write_bytes(std::string_view bytes) const {
    return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  int unread_bytes() const {
    int count = 0;
    return ioctl(fd_, FIONREAD, &count) == 0 ? count : -1;
  }
  void close_writer() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace e2e
