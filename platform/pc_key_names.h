// The keys that drive the reader by name, and the words the PC keyboard
// gives for them: what the issue tool's --keys and the tests type.
#pragma once

#include <optional>
#include <string_view>

#include "platform/control_characters.h"
#include "platform/keyboard_buffer.h"
#include "platform/pc_keyboard.h"

namespace platform {

namespace key_word {
inline constexpr KeyWord kUp = make_key_word(kEnhancedPrefix, scan::kUp);
inline constexpr KeyWord kDown = make_key_word(kEnhancedPrefix, scan::kDown);
inline constexpr KeyWord kLeft = make_key_word(kEnhancedPrefix, scan::kLeft);
inline constexpr KeyWord kRight = make_key_word(kEnhancedPrefix, scan::kRight);
inline constexpr KeyWord kPageUp = make_key_word(kEnhancedPrefix, scan::kPageUp);
inline constexpr KeyWord kPageDown = make_key_word(kEnhancedPrefix, scan::kPageDown);
inline constexpr KeyWord kEnter = make_key_word(control::kCarriageReturn, scan::kEnter);
inline constexpr KeyWord kEscape = make_key_word(control::kEscape, scan::kEscape);
inline constexpr KeyWord kSpace = make_key_word(' ', scan::kSpace);
}  // namespace key_word

struct KeyName {
  std::string_view name;
  KeyWord word;
};
inline constexpr KeyName kKeyNames[] = {
    {"up", key_word::kUp},       {"down", key_word::kDown},   {"left", key_word::kLeft},
    {"right", key_word::kRight}, {"pgup", key_word::kPageUp}, {"pgdn", key_word::kPageDown},
    {"enter", key_word::kEnter}, {"esc", key_word::kEscape},  {"space", key_word::kSpace},
};

// The word of the key of that name, in lower case.
constexpr std::optional<KeyWord> key_word_named(std::string_view name) {
  for (const KeyName& key : kKeyNames) {
    if (key.name == name) return key.word;
  }
  return std::nullopt;
}

}  // namespace platform
