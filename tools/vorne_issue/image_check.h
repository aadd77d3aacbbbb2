// The checks of one screen image: the header against the full screen at
// B800:0000, the length against the file, and the cells it puts on screen.
#pragma once

#include <string>
#include <string_view>

#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

Diagnostics check_image_bytes(const std::string& shown, std::string_view bytes);

// The cells that blink: ANSI art often means a bright background by the bit
// that the reader shows as blinking.
Diagnostics check_image_cells(const std::string& shown, std::string_view bytes);

}  // namespace vorne_issue
