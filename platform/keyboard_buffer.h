// Our stand-in for the PC keyboard: a buffer of (character code, scan code)
// words, filled by the back end from whatever the keys really come from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// Low byte: character code; high byte: scan code.
using KeyWord = std::uint16_t;

inline constexpr KeyWord make_key_word(std::uint8_t character, std::uint8_t scan) {
  return static_cast<KeyWord>(character | (scan << 8));
}
inline constexpr std::uint8_t character_code(KeyWord word) {
  return word & 0xFF;
}
inline constexpr std::uint8_t scan_code(KeyWord word) {
  return word >> 8;
}

// Room for keys typed ahead; the back end leaves further input unread
// (in the terminal's own buffer) until there is room again.
inline constexpr std::size_t kKeyBufferSize = 16;

// The waiting words, oldest first from words[first], in a ring.
struct KeyBuffer {
  std::array<KeyWord, kKeyBufferSize> words{};
  std::size_t first = 0;
  std::size_t count = 0;
};

// True when a key is waiting. When none is, the back end brings the output
// up to date and waits briefly for input, so that a busy poll loop sleeps;
// when the program did nothing since the last poll that found no key, the
// wait lasts until input or a signal comes.
bool key_waiting();

// Removes and returns the oldest waiting key, if any; never waits.
std::optional<KeyWord> take_key();

// Called by the back end for each key that arrives, and for the keys a
// click stands for (console/clicks.h). False when full.
bool store_key(KeyWord word);
std::size_t keys_stored();

// Drops every waiting key and click, also those not yet read from the terminal.
void discard_typed_ahead();

}  // namespace platform
