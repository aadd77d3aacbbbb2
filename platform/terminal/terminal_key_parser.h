// Turns the bytes a terminal sends for key strokes into keys: control
// sequences (CSI, SS3), Alt as a leading ESC, UTF-8 characters and plain
// bytes, as the ECMA-48 tokenizer cuts them. No I/O here: the caller feeds
// bytes with the time they arrived.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ecma48_tokenizer.h"
#include "platform/pointer_click.h"
#include "platform/terminal_key.h"

namespace platform {

class TerminalKeyParser {
 public:
  TerminalKeyParser();

  // A lone ESC is the Esc key once this long has passed with nothing behind it.
  static constexpr int kEscapeTimeoutMilliseconds = 25;
  // A sequence cut short (ESC [ 1 ;) is dropped once this long has passed.
  static constexpr int kSequenceTimeoutMilliseconds = 250;

  // The keys that the bytes complete, in order.
  std::vector<TerminalKey> feed(std::string_view bytes, std::int64_t now_milliseconds);
  // Settles what is pending whose time is up: the keys it stands for.
  std::vector<TerminalKey> expire(std::int64_t now_milliseconds);
  // How long until pending bytes time out; nothing when none are pending.
  std::optional<int> milliseconds_until_timeout(std::int64_t now_milliseconds) const;

  // The oldest click of the mouse reports fed (mouse_report.h), if any.
  std::optional<Click> take_click();

  // Forgets pending bytes and clicks.
  void clear();

 private:
  void add_keys(const ecma48::Token& token, std::vector<TerminalKey>& keys);
  bool pending() const;
  int timeout_milliseconds() const;

  ecma48::Tokenizer tokenizer_;
  std::int64_t last_input_milliseconds_ = 0;
  // After ESC [ [, the Linux console's next byte names a function key.
  bool function_key_letter_next_ = false;
  std::vector<Click> clicks_;
  // In a read, an ESC cut short by another: Alt for the key of a sequence
  // that comes next in the read (rxvt's ESC ESC [ B), the Esc key otherwise.
  bool escape_before_next_ = false;
};

}  // namespace platform
