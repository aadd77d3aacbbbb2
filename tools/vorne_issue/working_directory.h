// The reader finds its files in the current directory; the tools move there
// for the length of one job and back afterwards.
#pragma once

#include <filesystem>

namespace vorne_issue {

class WorkingDirectory {
 public:
  // Throws std::filesystem::filesystem_error when the directory is not there.
  explicit WorkingDirectory(const std::filesystem::path& directory)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace vorne_issue
