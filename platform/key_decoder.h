// Turns the bytes a terminal sends for key strokes into the (character code,
// scan code) words a PC enhanced keyboard gives. No I/O here: the caller
// feeds bytes with the time they arrived and takes the words out.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard_buffer.h"

namespace platform {

// Where a control sequence too long for any key stands when its bytes stop
// for now: the rest of it is dropped as it comes.
enum class SequenceTail { kNone, kCsiParameters, kCsiIntermediates, kSs3Parameters };

class KeyDecoder {
 public:
  // A lone ESC is the Esc key once this long has passed with nothing behind it.
  static constexpr int kEscapeTimeoutMilliseconds = 25;
  // A sequence cut short (ESC [ 1 ;) is dropped once this long has passed.
  static constexpr int kSequenceTimeoutMilliseconds = 250;

  void feed(std::string_view bytes, std::int64_t now_milliseconds);
  // Settles what is pending whose time is up.
  void expire(std::int64_t now_milliseconds);
  // How long until pending bytes time out; nothing when none are pending.
  std::optional<int> milliseconds_until_timeout(std::int64_t now_milliseconds) const;

  // The oldest decoded word, which stays until popped.
  std::optional<KeyWord> peek() const;
  void pop();
  std::optional<KeyWord> take();
  bool has_words() const { return !words_.empty(); }

  // Forgets pending bytes and decoded words.
  void clear();

 private:
  void decode();
  // True when the byte belongs to the tail being dropped.
  bool drop_from_tail(char byte);
  int timeout_milliseconds() const;

  std::string pending_;
  std::deque<KeyWord> words_;
  std::int64_t last_input_milliseconds_ = 0;
  SequenceTail tail_ = SequenceTail::kNone;
};

}  // namespace platform
