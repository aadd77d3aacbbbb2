// An open file of the system that closes itself: one owner at a time, handed
// on by moving.
#pragma once

namespace platform {

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
  FileHandle(FileHandle&& other) noexcept : descriptor_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { close(); }

  bool is_open() const { return descriptor_ >= 0; }
  // The system's number for the file, for the calls that take one.
  int descriptor() const { return descriptor_; }
  // Nothing happens when no file is open.
  void close();

 private:
  int release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }

  int descriptor_ = -1;
};

// Closes the system's file; defined with the file calls of the system in use.
void close_descriptor(int descriptor);

}  // namespace platform
