// The checks of one article file: its bytes, then every article the menus
// open from it, as the viewer will show it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

// `shown` names the file in the messages; `bytes` are the file's.
Diagnostics check_article_file(const std::string& shown,
                               const std::vector<std::string_view>& markers, std::string bytes);

}  // namespace vorne_issue
