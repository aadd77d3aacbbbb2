// Numbers stored low byte first, as the PC's file formats store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The 16-bit number at bytes[at] and bytes[at + 1].
inline std::uint16_t little_endian_word(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// Appends the lowest `bytes` bytes of value, the lowest first.
inline void append_little_endian(std::string& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k, value >>= 8) out += static_cast<char>(value & 0xFF);
}

}  // namespace platform
