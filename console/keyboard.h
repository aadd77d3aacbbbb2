// Keyboard polling: the next key as a KeyString, without waiting for one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/control_characters.h"
#include "platform/pc_keyboard.h"

namespace console {

// Empty: no key waiting; one byte: an ordinary key; NUL and a scan code: an
// extended key.
using KeyString = std::string;

inline KeyString extended_key(std::uint8_t scan) {
  return KeyString{'\0', static_cast<char>(scan)};
}

namespace key {
inline const KeyString kUp = extended_key(platform::scan::kUp);
inline const KeyString kDown = extended_key(platform::scan::kDown);
inline const KeyString kLeft = extended_key(platform::scan::kLeft);
inline const KeyString kRight = extended_key(platform::scan::kRight);
inline const KeyString kPageUp = extended_key(platform::scan::kPageUp);
inline const KeyString kPageDown = extended_key(platform::scan::kPageDown);
inline const KeyString kEnter{platform::control::kCarriageReturn};
inline const KeyString kEscape{platform::control::kEscape};
}  // namespace key

// Decided once at start: keys come from redirected standard input.
void set_keys_from_stdin(bool redirected);

KeyString poll_key();

}  // namespace console
