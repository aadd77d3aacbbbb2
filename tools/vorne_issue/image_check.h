// The checks of one screen image: the header against the full screen at
// B800:0000, and the length against the file.
#pragma once

#include <string>
#include <string_view>

#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

Diagnostics check_image_bytes(const std::string& shown, std::string_view bytes);

}  // namespace vorne_issue
