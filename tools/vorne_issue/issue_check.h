// `vorne-issue check`: an issue directory checked the way the reader will
// read it.
#pragma once

#include <string>

#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

// Every file the menus name, found as the reader finds it, then checked as
// an article file or an image. Throws ToolError when the directory cannot be
// entered.
Diagnostics check_issue(const std::string& directory);

}  // namespace vorne_issue
