// The keys of a web page's keydown events as the terminal keys they are, for
// the PC keyboard table: the program gets the same key words in a page as
// from a terminal.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard_buffer.h"
#include "platform/terminal_key.h"

namespace platform {

struct BrowserKey {
  std::optional<TerminalKey> key;  // nothing when the key means nothing to the program
  // The browser's own action for the key (copy, reload, a new tab) goes
  // ahead; otherwise the page keeps the browser from acting on it.
  bool browser_acts = true;
};

// key: the event's key value ("ArrowUp", "PageDown", "Enter", "a", "é");
// modifiers: Shift, Alt and Ctrl as they were held; meta: whether Meta was.
BrowserKey browser_key(std::string_view key, Modifiers modifiers, bool meta);

// The word the program gets for it, if any.
std::optional<KeyWord> browser_key_word(const BrowserKey& key);

}  // namespace platform
