// UTF-8 text of ASCII alone reads as code page 437 art too, which starts the
// next row at once after the last column. A byte order mark in front, which
// terminals and pack pass over, keeps it UTF-8 text, which wraps as a
// terminal does: a full row and its line end are one row.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vorne_issue {

inline constexpr std::string_view kByteOrderMarkBytes = "\xEF\xBB\xBF";

inline std::string marked_as_utf8(std::string text) {
  constexpr unsigned char kFirstNonAscii = 0x80;
  const bool ascii = std::none_of(text.begin(), text.end(), [](char byte) {
    return static_cast<unsigned char>(byte) >= kFirstNonAscii;
  });
  return ascii ? std::string(kByteOrderMarkBytes) + text : text;
}

}  // namespace vorne_issue
