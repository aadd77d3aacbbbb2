// Screen images as files: a screen's cells loaded the way the reader loads a
// picture, and written back as a full-screen image.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/video.h"

namespace vorne_issue {

using ScreenCells = platform::DisplayMemory;

// The screen the reader shows after loading the image onto a blank screen.
// Throws ToolError when it is no regular file, and with the reader's error
// when the reader cannot load it.
ScreenCells load_image(const std::filesystem::path& file);

// A 4007-byte image of the whole screen: the header for B800:0000 and 4000
// bytes, then the cells.
std::string image_bytes(const ScreenCells& cells);

// The display memory of the current back end.
ScreenCells display_cells();

}  // namespace vorne_issue
