// Screen images as files: a screen's cells as the reader shows them after
// loading the image, and written back as a full-screen image.
#pragma once

#include <filesystem>
#include <string>

#include "platform/video.h"

namespace vorne_issue {

using ScreenCells = platform::DisplayMemory;

// The screen the reader shows after loading the image onto a blank screen.
// Throws ToolError when it is not a regular file, and with the reader's error
// when the reader cannot load it.
ScreenCells load_image(const std::filesystem::path& file);

// A 4007-byte image of the whole screen: the header for B800:0000 and 4000
// bytes, then the cells.
std::string image_bytes(const ScreenCells& cells);

}  // namespace vorne_issue
