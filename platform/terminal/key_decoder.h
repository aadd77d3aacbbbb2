// Turns the bytes a terminal sends for key strokes into the (character code,
// scan code) words a PC enhanced keyboard gives: the terminal's keys as the
// parser cuts them, each through the PC keyboard table. No I/O here: the
// caller feeds bytes with the time they arrived and takes the words out.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/keyboard_buffer.h"
#include "platform/terminal/terminal_key_parser.h"
#include "platform/terminal_key.h"

namespace platform {

class KeyDecoder {
 public:
  void feed(std::string_view bytes, std::int64_t now_milliseconds);
  // Settles what is pending whose time is up.
  void expire(std::int64_t now_milliseconds);
  // How long until pending bytes time out; nothing when none are pending.
  std::optional<int> milliseconds_until_timeout(std::int64_t now_milliseconds) const {
    return parser_.milliseconds_until_timeout(now_milliseconds);
  }

  // The oldest decoded word, which stays until popped.
  std::optional<KeyWord> peek() const;
  void pop();
  std::optional<KeyWord> take();
  bool has_words() const { return !words_.empty(); }
  // The oldest click of the mouse's reports, on the terminal's cells.
  std::optional<Click> take_click() { return parser_.take_click(); }

  // Forgets pending bytes, decoded words and clicks.
  void clear();

 private:
  // Keys the PC keyboard has no word for are dropped.
  void add(const TerminalKey& key);

  TerminalKeyParser parser_;
  std::deque<KeyWord> words_;
};

}  // namespace platform
