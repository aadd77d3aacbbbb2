#include "platform/browser_keys.h"

#include <array>
#include <optional>

#include "platform/ascii.h"
#include "platform/key_decoder.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr std::string_view kEscape = "\x1b";
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kSs3 = "\x1bO";
constexpr char kDelete = 0x7F;
constexpr char kNul = 0x00;

// xterm's modifier parameter: 1 plus shift 1, alt 2, ctrl 4.
int xterm_modifiers(int modifiers) {
  return 1 + (modifiers & (kBrowserShift | kBrowserAlt | kBrowserCtrl));
}

// Keys sent as CSI 1 ; m letter with modifiers (SS3 letter or CSI letter without).
struct LetterKey {
  std::string_view name;
  char final_byte;
  bool ss3_alone;
};
constexpr std::array<LetterKey, 10> kLetterKeys = {{
    {"ArrowUp", 'A', false},
    {"ArrowDown", 'B', false},
    {"ArrowRight", 'C', false},
    {"ArrowLeft", 'D', false},
    {"Home", 'H', false},
    {"End", 'F', false},
    {"F1", 'P', true},
    {"F2", 'Q', true},
    {"F3", 'R', true},
    {"F4", 'S', true},
}};

// Keys sent as CSI number ~, or CSI number ; m ~ with modifiers.
struct TildeKey {
  std::string_view name;
  int number;
};
constexpr std::array<TildeKey, 12> kTildeKeys = {{
    {"Insert", 2},
    {"Delete", 3},
    {"PageUp", 5},
    {"PageDown", 6},
    {"F5", 15},
    {"F6", 17},
    {"F7", 18},
    {"F8", 19},
    {"F9", 20},
    {"F10", 21},
    {"F11", 23},
    {"F12", 24},
}};

// Keys the browser keeps for itself: reload, full screen, its tools.
constexpr std::array<std::string_view, 3> kBrowserFunctionKeys = {"F5", "F11", "F12"};

// The control byte Ctrl gives with a character, as terminals send it.
std::optional<char> control_byte(char c) {
  if (ascii::is_letter(c)) return static_cast<char>(ascii::to_lower(c) - 'a' + 1);
  switch (c) {
    case ' ':
    case '@':
    case '2':
      return kNul;
    case '[':
      return kEscape[0];
    case '\\':
      return '\x1c';
    case ']':
      return '\x1d';
    case '^':
    case '6':
      return '\x1e';
    case '_':
    case '-':
      return '\x1f';
    case '?':
      return kDelete;
    default:
      return std::nullopt;
  }
}

std::string named_key_bytes(std::string_view key, int modifiers) {
  const bool modified = xterm_modifiers(modifiers) > 1;
  const std::string parameter = std::to_string(xterm_modifiers(modifiers));
  for (const LetterKey& letter : kLetterKeys) {
    if (letter.name != key) continue;
    if (modified) return std::string(kCsi) + "1;" + parameter + letter.final_byte;
    return std::string(letter.ss3_alone ? kSs3 : kCsi) + letter.final_byte;
  }
  for (const TildeKey& tilde : kTildeKeys) {
    if (tilde.name != key) continue;
    std::string bytes = std::string(kCsi) + std::to_string(tilde.number);
    if (modified) bytes += ";" + parameter;
    return bytes + "~";
  }
  const std::string alt = (modifiers & kBrowserAlt) ? std::string(kEscape) : std::string();
  if (key == "Enter") return alt + ((modifiers & kBrowserCtrl) ? "\n" : "\r");
  if (key == "Escape") return std::string(kEscape);
  if (key == "Backspace") return alt + kDelete;
  if (key == "Tab") return (modifiers & kBrowserShift) ? std::string(kCsi) + "Z" : alt + "\t";
  return {};
}

// A key value of one character (one code point); nothing for a named key.
std::optional<std::string_view> single_character(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const utf8::Decoded first = utf8::decode(key);
  if (first.status != utf8::Status::kComplete || first.length != key.size()) return std::nullopt;
  return key;
}

std::string character_bytes(std::string_view character, int modifiers) {
  const bool ctrl = (modifiers & kBrowserCtrl) != 0;
  const bool alt = (modifiers & kBrowserAlt) != 0;
  // Ctrl with Alt is AltGr on many layouts: the character it made is the key.
  if (ctrl == alt) return std::string(character);
  if (alt) return std::string(kEscape) + std::string(character);
  if (character.size() != 1) return {};
  const std::optional<char> control = control_byte(character[0]);
  return control ? std::string(1, *control) : std::string();
}

bool is_browser_function_key(std::string_view key) {
  for (std::string_view name : kBrowserFunctionKeys) {
    if (name == key) return true;
  }
  return false;
}

}  // namespace

BrowserKey browser_key(std::string_view key, int modifiers) {
  BrowserKey result;
  if (modifiers & kBrowserMeta) return result;
  if (const auto character = single_character(key)) {
    result.terminal_bytes = character_bytes(*character, modifiers);
    // Ctrl with a character is the browser's: copy, paste, reload, tabs.
    const bool ctrl_alone = (modifiers & (kBrowserCtrl | kBrowserAlt)) == kBrowserCtrl;
    result.browser_acts = result.terminal_bytes.empty() || ctrl_alone;
    return result;
  }
  result.terminal_bytes = named_key_bytes(key, modifiers);
  result.browser_acts = result.terminal_bytes.empty() || is_browser_function_key(key);
  return result;
}

std::vector<KeyWord> browser_key_words(const BrowserKey& key) {
  // One event is one whole key: nothing of it waits for bytes to come.
  KeyDecoder decoder;
  decoder.feed(key.terminal_bytes, 0);
  decoder.expire(KeyDecoder::kSequenceTimeoutMilliseconds);
  std::vector<KeyWord> words;
  while (auto word = decoder.take()) words.push_back(*word);
  return words;
}

}  // namespace platform
