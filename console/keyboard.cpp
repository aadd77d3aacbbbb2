#include "console/keyboard.h"

#include <cstdint>

#include "console/console_state.h"
#include "console/program.h"
#include "platform/keyboard_buffer.h"
#include "platform/pc_keyboard.h"
#include "platform/standard_handles.h"

namespace console {
namespace {

namespace scan = platform::scan;

bool& keys_from_stdin() {
  return console_state().keys_from_stdin;
}

// A code some keyboards send for nothing a program should see.
constexpr std::uint8_t kDroppedCharacter = 0xFD;
constexpr platform::KeyWord kCtrlBreakWord = platform::make_key_word(0, 0);

struct ScanRange {
  std::uint8_t first;
  std::uint8_t last;
};

// The scan codes that reach a program as extended keys.
constexpr ScanRange kExtendedScanCodes[] = {
    {scan::k2, scan::k2},          // Ctrl-2
    {scan::kTab, scan::kP},        // Shift-Tab, Alt with Q to P
    {scan::kA, scan::kL},          // Alt with A to L
    {scan::kZ, scan::kM},          // Alt with Z to M
    {scan::kF1, scan::kF10},       // F1 to F10
    {scan::kHome, scan::kPageUp},  // Home, Up, PgUp
    {scan::kLeft, scan::kLeft},   {scan::kRight, scan::kRight},
    {scan::kEnd, scan::kAltF12},  // End, Down, PgDown, Ins, Del, shifted function keys, ...
};

bool is_extended_scan_code(std::uint8_t scan) {
  for (const ScanRange& range : kExtendedScanCodes) {
    if (scan >= range.first && scan <= range.last) return true;
  }
  return false;
}

}  // namespace

void set_keys_from_stdin(bool redirected) {
  keys_from_stdin() = redirected;
}

KeyString poll_key() {
  if (keys_from_stdin()) {
    std::optional<std::uint8_t> byte = platform::read_stdin_byte();
    if (!byte) end_program();
    return KeyString(1, static_cast<char>(*byte));
  }
  for (;;) {
    if (!platform::key_waiting()) return {};
    const platform::KeyWord word = *platform::take_key();
    const std::uint8_t character = platform::character_code(word);
    const std::uint8_t scan = platform::scan_code(word);
    const bool extended = character == platform::kExtendedKeyCharacter ||
                          character == platform::kEnhancedPrefix ||
                          character == platform::kEnhancedPrefixOther;
    if (!extended) {
      if (character == kDroppedCharacter) return {};
      return KeyString(1, static_cast<char>(character));
    }
    if (is_extended_scan_code(scan)) return extended_key(scan);
    // The word Ctrl-Break leaves behind: look at the next key instead.
    if (word == kCtrlBreakWord) continue;
    return {};
  }
}

}  // namespace console
