// PNG files of indexed images: eight bits a pixel, the sixteen colours of the
// PC palette as the file's palette, the pixels compressed by zlib.
#pragma once

#include <string>

#include "platform/raster/screen_raster.h"

namespace vorne_issue {

std::string encode_png(const platform::IndexedImage& image);

}  // namespace vorne_issue
