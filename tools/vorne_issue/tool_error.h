// The failures the tool reports in one line and ends on: an input that is
// wrong, and a command line that is.
#pragma once

#include <stdexcept>
#include <string>

namespace vorne_issue {

struct ToolError : std::runtime_error {
  explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

struct UsageError : std::runtime_error {
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorne_issue
