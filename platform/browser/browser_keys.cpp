#include "platform/browser/browser_keys.h"

#include <array>

#include "platform/ascii.h"
#include "platform/pc_keyboard.h"
#include "platform/utf8.h"

namespace platform {
namespace {

struct DomKey {
  std::string_view name;
  NamedKey key;
};
constexpr std::array<DomKey, 25> kDomKeys = {{
    {"ArrowUp", NamedKey::kUp},
    {"ArrowDown", NamedKey::kDown},
    {"ArrowLeft", NamedKey::kLeft},
    {"ArrowRight", NamedKey::kRight},
    {"Home", NamedKey::kHome},
    {"End", NamedKey::kEnd},
    {"PageUp", NamedKey::kPageUp},
    {"PageDown", NamedKey::kPageDown},
    {"Insert", NamedKey::kInsert},
    {"Delete", NamedKey::kDelete},
    {"F1", NamedKey::kF1},
    {"F2", NamedKey::kF2},
    {"F3", NamedKey::kF3},
    {"F4", NamedKey::kF4},
    {"F5", NamedKey::kF5},
    {"F6", NamedKey::kF6},
    {"F7", NamedKey::kF7},
    {"F8", NamedKey::kF8},
    {"F9", NamedKey::kF9},
    {"F10", NamedKey::kF10},
    {"F11", NamedKey::kF11},
    {"F12", NamedKey::kF12},
    {"Enter", NamedKey::kEnter},
    {"Escape", NamedKey::kEscape},
    {"Backspace", NamedKey::kBackspace},
}};

// Keys the browser keeps for itself: reload, the address bar, full screen, its tools.
constexpr std::array<NamedKey, 4> kBrowserFunctionKeys = {NamedKey::kF5, NamedKey::kF6,
                                                          NamedKey::kF11, NamedKey::kF12};

// Alt with the letter of the address bar.
constexpr char kAddressBarLetter = 'd';

// Ctrl with these is what a terminal sends as Ctrl with the key beside them:
// Ctrl-Space and Ctrl-2 are Ctrl-@, Ctrl-6 Ctrl-^, Ctrl-minus Ctrl-_.
struct CtrlAlias {
  char typed, key;
};
constexpr std::array<CtrlAlias, 4> kCtrlAliases = {
    {{' ', '@'}, {'2', '@'}, {'6', '^'}, {'-', '_'}}};

std::optional<NamedKey> named_key(std::string_view name, Modifiers modifiers) {
  if (name == "Tab") {
    return (modifiers & modifier::kShift) ? NamedKey::kBackTab : NamedKey::kTab;
  }
  for (const DomKey& dom : kDomKeys) {
    if (dom.name == name) return dom.key;
  }
  return std::nullopt;
}

bool is_browser_function_key(NamedKey key) {
  for (NamedKey browser : kBrowserFunctionKeys) {
    if (browser == key) return true;
  }
  return false;
}

// Tab and Shift-Tab move the focus on through the page and out of it; Alt
// with Left or Right goes back or forward. The reader has no use for them.
bool moves_through_the_browser(NamedKey key, Modifiers modifiers) {
  if (key == NamedKey::kTab || key == NamedKey::kBackTab) return true;
  return modifiers == modifier::kAlt && (key == NamedKey::kLeft || key == NamedKey::kRight);
}

bool is_address_bar_key(char32_t character, Modifiers modifiers) {
  const bool letter =
      character < 0x80 && ascii::to_lower(static_cast<char>(character)) == kAddressBarLetter;
  return letter && (modifiers & (modifier::kCtrl | modifier::kAlt)) == modifier::kAlt;
}

// The key value of one character: that character; nothing for a named key.
std::optional<char32_t> single_character(std::string_view value) {
  if (value.empty()) return std::nullopt;
  const utf8::Decoded decoded = utf8::decode(value);
  if (decoded.status != utf8::Status::kComplete || decoded.length != value.size()) {
    return std::nullopt;
  }
  return decoded.code_point;
}

TerminalKey character_key(char32_t character, Modifiers modifiers) {
  // Shift has made the character already; Ctrl with Alt is AltGr on many
  // layouts, which has made it too.
  modifiers &= static_cast<Modifiers>(~modifier::kShift);
  if (modifiers == (modifier::kCtrl | modifier::kAlt)) return TerminalKey::character(character);
  if (modifiers == modifier::kCtrl) {
    for (const CtrlAlias& alias : kCtrlAliases) {
      if (character == static_cast<char32_t>(alias.typed)) {
        return TerminalKey::character(alias.key, modifiers);
      }
    }
    if (character < 0x80) {
      character = static_cast<char32_t>(ascii::to_lower(static_cast<char>(character)));
    }
  }
  return TerminalKey::character(character, modifiers);
}

}  // namespace

BrowserKey browser_key(std::string_view key, Modifiers modifiers, bool meta) {
  BrowserKey result;
  if (meta) return result;
  modifiers &= modifier::kAll;
  if (const auto character = single_character(key)) {
    result.key = character_key(*character, modifiers);
    // Ctrl with a character is the browser's too: copy, paste, reload, tabs.
    result.browser_acts = (modifiers & (modifier::kCtrl | modifier::kAlt)) == modifier::kCtrl ||
                          is_address_bar_key(*character, modifiers);
    return result;
  }
  const std::optional<NamedKey> named = named_key(key, modifiers);
  if (!named) return result;
  result.key = TerminalKey::named(*named, modifiers);
  result.browser_acts =
      is_browser_function_key(*named) || moves_through_the_browser(*named, modifiers);
  return result;
}

std::optional<KeyWord> browser_key_word(const BrowserKey& key) {
  if (!key.key) return std::nullopt;
  return pc_key_word(*key.key);
}

}  // namespace platform
