// The checks of one article file: its bytes, then every article the menus
// open from it, as the viewer will show it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

// `name` opens the file in the current directory, as the reader opens it;
// `shown` names it in the messages; `bytes` are the file's, read before.
Diagnostics check_article_file(std::string_view name, const std::string& shown,
                               const std::vector<std::string_view>& markers, std::string bytes);

}  // namespace vorne_issue
