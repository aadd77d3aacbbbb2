// The checks of one screen image: the header against the full screen at
// B800:0000, the length against the file, and the cells it puts on screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_handle.h"
#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

// What the checks read of an image file: the header and the most data a
// header can promise, all the reader ever reads of it; and the file's size.
struct ImageHead {
  std::string bytes;
  std::uint64_t size = 0;
};

// From the start of a regular file open for reading.
ImageHead read_image_head(const platform::FileHandle& file);

Diagnostics check_image_bytes(const std::string& shown, const ImageHead& image);

// The cells that blink: ANSI art often means a bright background by the bit
// that the reader shows as blinking.
// The bytes are the file's from its start, as far as the header's data goes.
Diagnostics check_image_cells(const std::string& shown, std::string_view bytes);

}  // namespace vorne_issue
