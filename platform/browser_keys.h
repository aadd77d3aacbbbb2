// The keys of a web page's keydown events, turned into the bytes a terminal
// sends for them and decoded as the terminal's are: the program gets the
// same key words in a page as in a terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_buffer.h"

namespace platform {

// The modifier flags of a keydown event, as the page passes them.
inline constexpr int kBrowserShift = 1;
inline constexpr int kBrowserAlt = 2;
inline constexpr int kBrowserCtrl = 4;
inline constexpr int kBrowserMeta = 8;

struct BrowserKey {
  std::string terminal_bytes;  // empty when the key means nothing to the program
  // The browser's own action for the key (copy, reload, a new tab) goes
  // ahead; otherwise the page keeps the browser from acting on it.
  bool browser_acts = true;
};

// key: the event's key value ("ArrowUp", "PageDown", "Enter", "a", "é").
BrowserKey browser_key(std::string_view key, int modifiers);

// The key words the program gets for the key, in order.
std::vector<KeyWord> browser_key_words(const BrowserKey& key);

}  // namespace platform
