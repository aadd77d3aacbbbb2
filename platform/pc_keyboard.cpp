#include "platform/pc_keyboard.h"

#include <array>
#include <string_view>

#include "platform/ascii.h"
#include "platform/control_characters.h"
#include "platform/cp437.h"

namespace platform {
namespace {

// The character codes of keys that are controls.
constexpr std::uint8_t kEscapeCharacter = control::kEscape;
constexpr std::uint8_t kBackspaceCharacter = control::kBackspace;
constexpr std::uint8_t kTabCharacter = control::kTab;
constexpr std::uint8_t kCarriageReturn = control::kCarriageReturn;
constexpr std::uint8_t kLineFeed = control::kLineFeed;  // Ctrl-Enter
constexpr std::uint8_t kNoScan = 0x00;
constexpr char32_t kFirstNonAscii = 0x80;

// The rows of the US layout with the scan code of their first key.
struct KeyRow {
  std::string_view plain, shifted;
  std::uint8_t first_scan;
};
constexpr std::array<KeyRow, 4> kKeyRows = {{
    {"1234567890-=", "!@#$%^&*()_+", scan::k1},
    {"qwertyuiop[]", "QWERTYUIOP{}", scan::kQ},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", scan::kA},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", scan::kBackslash},
}};

std::optional<std::uint8_t> scan_of_character(char character) {
  if (character == ' ') return scan::kSpace;
  for (const KeyRow& row : kKeyRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      const std::size_t at = keys.find(character);
      if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first_scan + at);
    }
  }
  return std::nullopt;
}

bool has(Modifiers modifiers, Modifiers wanted) {
  return (modifiers & wanted) != 0;
}

struct CursorScans {
  NamedKey key;
  std::uint8_t plain, ctrl, alt;
};
constexpr std::array<CursorScans, 10> kCursorScans = {{
    {NamedKey::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {NamedKey::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {NamedKey::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {NamedKey::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {NamedKey::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {NamedKey::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {NamedKey::kPageUp, scan::kPageUp, scan::kCtrlPageUp, scan::kAltPageUp},
    {NamedKey::kPageDown, scan::kPageDown, scan::kCtrlPageDown, scan::kAltPageDown},
    {NamedKey::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},
    {NamedKey::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},
}};

// The cursor block's own keys; Ctrl wins over Alt, Shift changes nothing.
std::optional<KeyWord> cursor_word(NamedKey key, Modifiers modifiers) {
  for (const CursorScans& scans : kCursorScans) {
    if (scans.key != key) continue;
    if (has(modifiers, modifier::kCtrl)) return make_key_word(kEnhancedPrefix, scans.ctrl);
    if (has(modifiers, modifier::kAlt)) return make_key_word(kExtendedKeyCharacter, scans.alt);
    return make_key_word(kEnhancedPrefix, scans.plain);
  }
  return std::nullopt;
}

// F1-F10 and F11-F12 each have a block of scan codes per modifier.
constexpr int kLowFunctionKeys = 10;
struct FunctionScans {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr FunctionScans kLowFunctionScans = {scan::kF1, scan::kShiftF1, scan::kCtrlF1,
                                             scan::kAltF1};
constexpr FunctionScans kHighFunctionScans = {scan::kF11, scan::kShiftF11, scan::kCtrlF11,
                                              scan::kAltF11};

KeyWord function_word(NamedKey key, Modifiers modifiers) {
  const int number = function_key_number(key);
  const bool low = number <= kLowFunctionKeys;
  const FunctionScans& scans = low ? kLowFunctionScans : kHighFunctionScans;
  const int offset = low ? number - 1 : number - kLowFunctionKeys - 1;
  std::uint8_t base = scans.plain;
  if (has(modifiers, modifier::kCtrl)) {
    base = scans.ctrl;
  } else if (has(modifiers, modifier::kAlt)) {
    base = scans.alt;
  } else if (has(modifiers, modifier::kShift)) {
    base = scans.shift;
  }
  return make_key_word(kExtendedKeyCharacter, static_cast<std::uint8_t>(base + offset));
}

// The keypad gives its character whatever the modifiers.
struct KeypadKey {
  NamedKey key;
  char character;
  std::uint8_t scan;
};
constexpr std::array<KeypadKey, 17> kKeypadKeys = {{
    {NamedKey::kKeypad0, '0', scan::kInsert},
    {NamedKey::kKeypad1, '1', scan::kEnd},
    {NamedKey::kKeypad2, '2', scan::kDown},
    {NamedKey::kKeypad3, '3', scan::kPageDown},
    {NamedKey::kKeypad4, '4', scan::kLeft},
    {NamedKey::kKeypad5, '5', scan::kKeypad5},
    {NamedKey::kKeypad6, '6', scan::kRight},
    {NamedKey::kKeypad7, '7', scan::kHome},
    {NamedKey::kKeypad8, '8', scan::kUp},
    {NamedKey::kKeypad9, '9', scan::kPageUp},
    {NamedKey::kKeypadMultiply, '*', scan::kKeypadMultiply},
    {NamedKey::kKeypadPlus, '+', scan::kKeypadPlus},
    {NamedKey::kKeypadComma, ',', scan::kComma},
    {NamedKey::kKeypadMinus, '-', scan::kKeypadMinus},
    {NamedKey::kKeypadPeriod, '.', scan::kDelete},
    {NamedKey::kKeypadDivide, '/', scan::kEnhancedKeypad},
    // The same word as the main Enter key.
    {NamedKey::kKeypadEnter, kCarriageReturn, scan::kEnter},
}};

std::optional<KeyWord> keypad_word(NamedKey key) {
  for (const KeypadKey& entry : kKeypadKeys) {
    if (entry.key == key) {
      return make_key_word(static_cast<std::uint8_t>(entry.character), entry.scan);
    }
  }
  return std::nullopt;
}

std::optional<KeyWord> named_key_word(NamedKey key, Modifiers modifiers) {
  switch (key) {
    case NamedKey::kF1:
    case NamedKey::kF2:
    case NamedKey::kF3:
    case NamedKey::kF4:
    case NamedKey::kF5:
    case NamedKey::kF6:
    case NamedKey::kF7:
    case NamedKey::kF8:
    case NamedKey::kF9:
    case NamedKey::kF10:
    case NamedKey::kF11:
    case NamedKey::kF12:
      return function_word(key, modifiers);
    case NamedKey::kTab:
      return make_key_word(kTabCharacter, scan::kTab);
    case NamedKey::kBackTab:
      return make_key_word(kExtendedKeyCharacter, scan::kTab);
    case NamedKey::kEnter:
      return make_key_word(has(modifiers, modifier::kCtrl) ? kLineFeed : kCarriageReturn,
                           scan::kEnter);
    case NamedKey::kEscape:
      return make_key_word(kEscapeCharacter, scan::kEscape);
    case NamedKey::kBackspace:
      return make_key_word(kBackspaceCharacter, scan::kBackspace);
    default:
      break;
  }
  if (auto word = cursor_word(key, modifiers)) return word;
  return keypad_word(key);
}

// Alt with a digit, minus or equals: the scan codes past the function keys.
constexpr std::string_view kAltNumberRow = "1234567890-=";
// Ctrl makes a control character of the keys whose character lies here
// (@, the letters, [ \ ] ^ _): the low bits of that character.
constexpr char kFirstControlKey = '@';
constexpr char kLastControlKey = '_';
constexpr std::uint8_t kControlBits = 0x1F;

std::optional<KeyWord> character_word(char32_t code_point, Modifiers modifiers) {
  if (code_point >= kFirstNonAscii) {
    if (modifiers != modifier::kNone) return std::nullopt;
    const auto byte = cp437::from_unicode(code_point);
    if (!byte) return std::nullopt;
    return make_key_word(*byte, kNoScan);
  }
  const auto character = static_cast<char>(code_point);
  const auto scan = scan_of_character(character);
  if (has(modifiers, modifier::kCtrl)) {
    const char key = ascii::to_upper(character);
    if (key < kFirstControlKey || key > kLastControlKey || !scan) return std::nullopt;
    return make_key_word(static_cast<std::uint8_t>(key & kControlBits), *scan);
  }
  if (has(modifiers, modifier::kAlt)) {
    if (ascii::is_letter(character)) return make_key_word(kExtendedKeyCharacter, *scan);
    const std::size_t at = kAltNumberRow.find(character);
    if (at == std::string_view::npos) return std::nullopt;
    return make_key_word(kExtendedKeyCharacter, static_cast<std::uint8_t>(scan::kAlt1 + at));
  }
  const auto byte = cp437::from_unicode(code_point);
  if (!byte) return std::nullopt;
  return make_key_word(*byte, scan.value_or(kNoScan));
}

}  // namespace

std::optional<KeyWord> pc_key_word(const TerminalKey& key) {
  if (const auto* name = std::get_if<NamedKey>(&key.key)) {
    return named_key_word(*name, key.modifiers);
  }
  return character_word(std::get<char32_t>(key.key), key.modifiers);
}

}  // namespace platform
