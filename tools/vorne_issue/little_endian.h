// Numbers stored low byte first, as the PC's file formats store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorne_issue {

// The 16-bit number at bytes[at] and bytes[at + 1].
inline unsigned little_endian_word(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) |
         (static_cast<unsigned>(static_cast<std::uint8_t>(bytes[at + 1])) << 8);
}

}  // namespace vorne_issue
