#include "console/keyboard.h"

#include <cstdint>

#include "console/program.h"
#include "platform/keyboard_buffer.h"
#include "platform/standard_handles.h"

namespace console {
namespace {

bool keys_from_stdin = false;

// Character codes with which an enhanced keyboard reports its cursor block.
constexpr std::uint8_t kEnhancedPrefix = 0xE0;
constexpr std::uint8_t kEnhancedPrefixOther = 0xF0;
// A code some keyboards send for nothing a program should see.
constexpr std::uint8_t kDroppedCharacter = 0xFD;

struct ScanRange {
  std::uint8_t first;
  std::uint8_t last;
};

// The scan codes that reach a program as extended keys.
constexpr ScanRange kExtendedScanCodes[] = {
    {0x03, 0x03},  // Ctrl-2
    {0x0F, 0x19},  // Shift-Tab, Alt with Q to P
    {0x1E, 0x26},  // Alt with A to L
    {0x2C, 0x32},  // Alt with Z to M
    {0x3B, 0x44},  // F1 to F10
    {0x47, 0x49},  // Home, Up, PgUp
    {0x4B, 0x4B},  // Left
    {0x4D, 0x4D},  // Right
    {0x4F, 0x8C},  // End, Down, PgDown, Ins, Del, shifted function keys, ...
};

bool is_extended_scan_code(std::uint8_t scan) {
  for (const ScanRange& range : kExtendedScanCodes) {
    if (scan >= range.first && scan <= range.last) return true;
  }
  return false;
}

}  // namespace

void set_keys_from_stdin(bool redirected) {
  keys_from_stdin = redirected;
}

KeyString poll_key() {
  if (keys_from_stdin) {
    std::optional<std::uint8_t> byte = platform::read_stdin_byte();
    if (!byte) end_program();
    return KeyString(1, static_cast<char>(*byte));
  }
  for (;;) {
    if (!platform::key_waiting()) return {};
    const platform::KeyWord word = *platform::take_key();
    const std::uint8_t character = platform::character_code(word);
    const std::uint8_t scan = platform::scan_code(word);
    const bool extended =
        character == 0 || character == kEnhancedPrefix || character == kEnhancedPrefixOther;
    if (!extended) {
      if (character == kDroppedCharacter) return {};
      return KeyString(1, static_cast<char>(character));
    }
    if (is_extended_scan_code(scan)) return KeyString{'\0', static_cast<char>(scan)};
    // The word Ctrl-Break leaves behind: look at the next key instead.
    if (character == 0 && scan == 0) continue;
    return {};
  }
}

}  // namespace console
