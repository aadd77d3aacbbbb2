// Cuts the bytes a terminal sends for key strokes into keys: control
// sequences (CSI, SS3), Alt as a leading ESC, UTF-8 characters and plain
// bytes. No I/O here: the caller feeds bytes with the time they arrived.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_key.h"

namespace platform {

class TerminalKeyParser {
 public:
  // A lone ESC is the Esc key once this long has passed with nothing behind it.
  static constexpr int kEscapeTimeoutMilliseconds = 25;
  // A sequence cut short (ESC [ 1 ;) is dropped once this long has passed.
  static constexpr int kSequenceTimeoutMilliseconds = 250;

  // The keys that the bytes complete, in order.
  std::vector<TerminalKey> feed(std::string_view bytes, std::int64_t now_milliseconds);
  // Settles what is pending whose time is up: the key it stands for, if any.
  std::optional<TerminalKey> expire(std::int64_t now_milliseconds);
  // How long until pending bytes time out; nothing when none are pending.
  std::optional<int> milliseconds_until_timeout(std::int64_t now_milliseconds) const;

  // Forgets pending bytes.
  void clear();

  // Which bytes may still come in a control sequence.
  enum class Introducer : std::uint8_t { kCsi, kSs3 };
  struct SequencePosition {
    Introducer introducer;
    bool in_intermediates = false;
  };

 private:
  void parse(std::vector<TerminalKey>& keys);
  // True when the byte belongs to the over-long sequence being dropped.
  bool drop_from_tail(char byte);
  int timeout_milliseconds() const;

  std::string pending_;
  std::int64_t last_input_milliseconds_ = 0;
  // Set while the rest of a sequence too long for any key is dropped as it comes.
  std::optional<SequencePosition> dropping_;
};

}  // namespace platform
