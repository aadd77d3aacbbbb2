// A failure the tool reports in one line and ends on.
#pragma once

#include <stdexcept>
#include <string>

namespace vorne_issue {

struct ToolError : std::runtime_error {
  explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorne_issue
