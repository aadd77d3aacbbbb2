// The failures the tool reports in one line and ends on: an input that is
// wrong, and a command line that is.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vorne_issue {

struct ToolError : std::runtime_error {
  explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

struct UsageError : std::runtime_error {
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// An issue whose catalog file cannot be used: the problems as the reader
// tells them, a line each.
struct CatalogUnusable : ToolError {
  explicit CatalogUnusable(std::vector<std::string> problems)
      : ToolError("the catalog file cannot be used"), lines(std::move(problems)) {}
  std::vector<std::string> lines;
};

}  // namespace vorne_issue
