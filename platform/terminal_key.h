// A key as a terminal (or any other source of key strokes) reports it: a
// named key or a typed character, with the modifiers held down. What the
// PC's keyboard makes of it is the business of platform/pc_keyboard.h.
#pragma once

#include <cstdint>
#include <variant>

namespace platform {

enum class NamedKey : std::uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  // F1 to F12 in order: function_key() counts on it.
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kTab,
  kBackTab,
  kEnter,
  kEscape,
  kBackspace,
  // The numeric keypad in application mode.
  kKeypad0,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad4,
  kKeypad5,
  kKeypad6,
  kKeypad7,
  kKeypad8,
  kKeypad9,
  kKeypadMultiply,
  kKeypadPlus,
  kKeypadComma,
  kKeypadMinus,
  kKeypadPeriod,
  kKeypadDivide,
  kKeypadEnter,
};

inline constexpr int kFunctionKeys = 12;

// number: 1 to kFunctionKeys.
constexpr NamedKey function_key(int number) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + number - 1);
}
// key: one of kF1 to kF12.
constexpr int function_key_number(NamedKey key) {
  return static_cast<int>(key) - static_cast<int>(NamedKey::kF1) + 1;
}

// The modifiers held down, as bits in the order xterm counts them.
using Modifiers = std::uint8_t;
namespace modifier {
inline constexpr Modifiers kNone = 0;
inline constexpr Modifiers kShift = 1;
inline constexpr Modifiers kAlt = 2;
inline constexpr Modifiers kCtrl = 4;
inline constexpr Modifiers kAll = kShift | kAlt | kCtrl;
}  // namespace modifier

struct TerminalKey {
  // A named key, or the Unicode code point of a typed character. With Ctrl,
  // the character is that of the key held with it (Ctrl-A: 'a').
  std::variant<NamedKey, char32_t> key;
  Modifiers modifiers = modifier::kNone;

  static constexpr TerminalKey named(NamedKey name, Modifiers modifiers = modifier::kNone) {
    return TerminalKey{name, modifiers};
  }
  static constexpr TerminalKey character(char32_t code_point,
                                         Modifiers modifiers = modifier::kNone) {
    return TerminalKey{code_point, modifiers};
  }
  bool operator==(const TerminalKey&) const = default;
};

}  // namespace platform
