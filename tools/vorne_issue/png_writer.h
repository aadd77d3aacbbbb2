// PNG files of indexed images: eight bits a pixel, the sixteen colours of the
// PC palette as the file's palette.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/raster/screen_raster.h"

namespace vorne_issue {

std::string encode_png(const platform::IndexedImage& image);

std::uint32_t crc32(std::string_view data);

}  // namespace vorne_issue
