// `vorne-issue check`: an issue directory checked the way the reader will
// read it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

// What a check went through.
struct CheckedIssue {
  std::string catalog;  // the catalog file as messages name it; empty for Vorne #1's
  std::size_t menus = 0, items = 0, files = 0;
};

struct IssueCheck {
  Diagnostics diagnostics;
  std::optional<CheckedIssue> checked;  // none when the catalog cannot be used
};

// Every file the menus name, found as the reader finds it, then checked as
// an article file or an image; an issue without a catalog file is checked as
// Vorne #1, and a note says so first. Throws ToolError when the directory
// cannot be entered.
IssueCheck run_check(const std::string& directory);
Diagnostics check_issue(const std::string& directory);

// The check's last line: what it went through and how much it found.
std::string check_summary(const std::string& directory, const IssueCheck& check);

}  // namespace vorne_issue
