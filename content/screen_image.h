// Loading a full-screen picture from its file onto the screen (the file's
// format: content/screen_image_file.h).
#pragma once

#include <source_location>
#include <string_view>

namespace content {

// Copies the image's data bytes into the display memory in one read; the
// cursor and the colours stay as they are. Bytes outside the store are
// dropped. Raises 53 and the other open errors, or 54 for a short file.
void load_screen_image(std::string_view name,
                       std::source_location where = std::source_location::current());

}  // namespace content
