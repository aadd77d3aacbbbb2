// Full-screen pictures: a 7-byte header saying where the bytes belong, then
// the screen's cells exactly as the display memory holds them.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace content {

inline constexpr std::uint8_t kImageMarker = 0xFD;
inline constexpr std::uint16_t kDisplaySegment = 0xB800;
inline constexpr std::size_t kImageHeaderBytes = 7;

// Copies the image's data bytes into the display memory in one read; the
// cursor and the colours stay as they are. Bytes outside the store are
// dropped. Raises 53 and the other open errors, or 54 for a short file.
void load_screen_image(std::string_view name,
                       std::source_location where = std::source_location::current());

}  // namespace content
