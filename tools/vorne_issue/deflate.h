// The zlib stream a PNG's image data is stored in: deflate with the fixed
// Huffman codes and matches found over a 32 KiB window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorne_issue {

std::string zlib_compress(std::string_view data);

std::uint32_t adler32(std::string_view data);

}  // namespace vorne_issue
