// The reader finds its files in the current directory; the tools move there
// for the length of one job and back afterwards.
#pragma once

#include <filesystem>
#include <system_error>

#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {

class WorkingDirectory {
 public:
  // Throws ToolError, naming the directory, when it cannot be entered.
  explicit WorkingDirectory(const std::filesystem::path& directory)
      : previous_(std::filesystem::current_path()) {
    std::error_code failure;
    std::filesystem::current_path(directory, failure);
    if (failure) {
      throw ToolError(directory.string() + ": cannot enter the directory: " + failure.message());
    }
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
