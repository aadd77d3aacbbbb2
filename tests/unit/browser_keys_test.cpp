// A page's keydown events give the key words of the PC keyboard, as the
// same keys typed at a terminal do, and only the browser's own shortcuts
// are left to the browser.
#include "platform/browser/browser_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::KeyWord;
using platform::make_key_word;

constexpr int kShift = platform::modifier::kShift;
constexpr int kAlt = platform::modifier::kAlt;
constexpr int kCtrl = platform::modifier::kCtrl;
constexpr int kMeta = 8;  // the Meta key, which the PC has not

platform::BrowserKey key_of(const char* key, int modifiers) {
  return platform::browser_key(key, static_cast<platform::Modifiers>(modifiers & ~kMeta),
                               (modifiers & kMeta) != 0);
}

std::vector<KeyWord> words_of(const char* key, int modifiers) {
  const auto word = platform::browser_key_word(key_of(key, modifiers));
  return word ? std::vector<KeyWord>{*word} : std::vector<KeyWord>{};
}

// The enhanced keyboard's cursor block reports 0xE0, function keys and Alt
// combinations 0x00, before the scan code.
constexpr KeyWord cursor(int scan) {
  return make_key_word(0xE0, static_cast<std::uint8_t>(scan));
}
constexpr KeyWord extended(int scan) {
  return make_key_word(0x00, static_cast<std::uint8_t>(scan));
}
constexpr KeyWord typed(int character, int scan) {
  return make_key_word(static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan));
}

struct Case {
  const char* key;
  int modifiers;
  std::vector<KeyWord> words;
};

// A case as the key's name (a space, no key, and bytes outside ASCII by
// name) and its modifiers.
void print_key(const std::string& key, int modifiers, std::ostream* os) {
  if (key.empty()) *os << "empty";
  if (key == " ") *os << "space";
  for (const char c : key == " " ? std::string() : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) {
      *os << c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      *os << 'x' << kHex[byte >> 4] << kHex[byte & 0xF];
    }
  }
  if (modifiers & kShift) *os << "+Shift";
  if (modifiers & kAlt) *os << "+Alt";
  if (modifiers & kCtrl) *os << "+Ctrl";
  if (modifiers & kMeta) *os << "+Meta";
}

void PrintTo(const Case& c, std::ostream* os) {
  print_key(c.key, c.modifiers, os);
}

class BrowserKeyWords : public ::testing::TestWithParam<Case> {};

TEST_P(BrowserKeyWords, AreThePcKeyboardsWords) {
  EXPECT_EQ(words_of(GetParam().key, GetParam().modifiers), GetParam().words)
      << GetParam().key << " with modifiers " << GetParam().modifiers;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeyWords,
    ::testing::Values(
        // The keys the reader answers to.
        Case{"ArrowUp", 0, {cursor(0x48)}}, Case{"ArrowDown", 0, {cursor(0x50)}},
        Case{"ArrowLeft", 0, {cursor(0x4B)}}, Case{"ArrowRight", 0, {cursor(0x4D)}},
        Case{"PageUp", 0, {cursor(0x49)}}, Case{"PageDown", 0, {cursor(0x51)}},
        Case{"Enter", 0, {typed(0x0D, 0x1C)}}, Case{"Escape", 0, {typed(0x1B, 0x01)}},
        // The rest of the cursor block, with and without modifiers.
        Case{"Home", 0, {cursor(0x47)}}, Case{"End", 0, {cursor(0x4F)}},
        Case{"Insert", 0, {cursor(0x52)}}, Case{"Delete", 0, {cursor(0x53)}},
        Case{"ArrowLeft", kCtrl, {cursor(0x73)}}, Case{"PageDown", kCtrl, {cursor(0x76)}},
        Case{"ArrowUp", kAlt, {extended(0x98)}},
        // Function keys in their blocks per modifier.
        Case{"F1", 0, {extended(0x3B)}}, Case{"F10", 0, {extended(0x44)}},
        Case{"F1", kShift, {extended(0x54)}}, Case{"F11", 0, {extended(0x85)}},
        Case{"F12", kCtrl, {extended(0x8A)}}, Case{"F5", 0, {extended(0x3F)}},
        // Characters, Ctrl and Alt with them, and AltGr's characters.
        Case{"a", 0, {typed('a', 0x1E)}}, Case{"A", kShift, {typed('A', 0x1E)}},
        Case{" ", 0, {typed(' ', 0x39)}}, Case{"c", kCtrl, {typed(0x03, 0x2E)}},
        Case{"x", kAlt, {extended(0x2D)}}, Case{"1", kAlt, {extended(0x78)}},
        Case{"@", kCtrl | kAlt, {typed('@', 0x03)}}, Case{"\xc3\xa9", 0, {typed(0x82, 0)}},
        Case{"Enter", kCtrl, {typed(0x0A, 0x1C)}}, Case{"Backspace", 0, {typed(0x08, 0x0E)}},
        Case{"Tab", 0, {typed(0x09, 0x0F)}}, Case{"Tab", kShift, {extended(0x0F)}},
        // Nothing for the program: modifiers alone, dead keys, Meta, a
        // character code page 437 lacks.
        Case{"Shift", kShift, {}}, Case{"Dead", 0, {}}, Case{"Unidentified", 0, {}},
        Case{"a", kMeta, {}}, Case{"ArrowUp", kMeta, {}}, Case{"\xe2\x82\xac", 0, {}},
        Case{"", 0, {}}, Case{"\xc3\x89", kShift, {typed(0x90, 0)}}));

struct Default {
  const char* key;
  int modifiers;
  bool browser_acts;
};

void PrintTo(const Default& c, std::ostream* os) {
  print_key(c.key, c.modifiers, os);
}

class BrowserDefaults : public ::testing::TestWithParam<Default> {};

TEST_P(BrowserDefaults, OnlyTheBrowsersShortcutsAreLeftToIt) {
  EXPECT_EQ(key_of(GetParam().key, GetParam().modifiers).browser_acts, GetParam().browser_acts)
      << GetParam().key << " with modifiers " << GetParam().modifiers;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserDefaults,
    ::testing::Values(
        // Scrolling, paging, going back and finding in the page are kept from the browser.
        Default{"ArrowDown", 0, false}, Default{"PageDown", 0, false}, Default{" ", 0, false},
        Default{"Backspace", 0, false}, Default{"/", 0, false}, Default{"Escape", 0, false},
        Default{"F1", 0, false}, Default{"x", kAlt, false}, Default{"ArrowLeft", 0, false},
        Default{"ArrowUp", kAlt, false}, Default{"ArrowLeft", kAlt | kCtrl, false},
        Default{"d", 0, false}, Default{"d", kCtrl | kAlt, false},
        // Copy, paste, reload, tabs, full screen and the developer tools stay the browser's.
        Default{"c", kCtrl, true}, Default{"R", kCtrl | kShift, true}, Default{"F5", 0, true},
        Default{"F11", 0, true}, Default{"F12", 0, true}, Default{"ArrowLeft", kMeta, true},
        Default{"Control", kCtrl, true},
        // So do the keys that move the focus out of the page or the page out of the tab:
        // Tab and Shift-Tab, back and forward, the address bar.
        Default{"Tab", 0, true}, Default{"Tab", kShift, true}, Default{"ArrowLeft", kAlt, true},
        Default{"ArrowRight", kAlt, true}, Default{"d", kAlt, true},
        Default{"D", kAlt | kShift, true}, Default{"F6", 0, true}, Default{"F6", kShift, true}));

TEST(BrowserKeys, CtrlWithACharacterReachesTheProgramToo) {
  // As at a terminal, Ctrl-C is an ordinary key; the browser copies as well.
  EXPECT_EQ(words_of("c", kCtrl), std::vector<KeyWord>{typed(0x03, 0x2E)});
  EXPECT_EQ(words_of("C", kCtrl | kShift), std::vector<KeyWord>{typed(0x03, 0x2E)});
  EXPECT_EQ(words_of(" ", kCtrl), std::vector<KeyWord>{typed(0x00, 0x03)});
}

}  // namespace
