#include "platform/message_text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace platform {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kBitsPerHexDigit = 4;
constexpr int kByteDigits = 2;
constexpr int kShortDigits = 4;  // \uXXXX
constexpr int kLongDigits = 8;   // \UXXXXXXXX, past U+FFFF
constexpr char32_t kLastShort = 0xFFFF;
constexpr char32_t kFirstNonAscii = 0x80;

struct Range {
  char32_t first, last;
};

// What a terminal acts on or draws in another order, and what ends a line.
constexpr Range kNotShownAsIs[] = {
    {0x0000, 0x001F},  // C0 controls, the line feed among them
    {0x007F, 0x009F},  // DEL and the C1 controls
    {0x061C, 0x061C},  // Arabic letter mark
    {0x200E, 0x200F},  // left-to-right and right-to-left marks
    {0x2028, 0x2029},  // line and paragraph separators
    {0x202A, 0x202E},  // embeddings, overrides and their end
    {0x2066, 0x2069},  // isolates and their end
};

bool shown_as_is(char32_t code_point, MessageCharset charset) {
  if (charset == MessageCharset::kAscii && code_point >= kFirstNonAscii) return false;
  for (const Range& range : kNotShownAsIs) {
    if (code_point >= range.first && code_point <= range.last) return false;
  }
  return true;
}

void append_hex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = (digits - 1) * kBitsPerHexDigit; shift >= 0; shift -= kBitsPerHexDigit) {
    out += kHexDigits[(value >> shift) & 0xF];
  }
}

MessageCharset& program_charset() {
  static MessageCharset charset = MessageCharset::kUtf8;
  return charset;
}

}  // namespace

std::string message_text(std::string_view text, MessageCharset charset) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const utf8::Decoded decoded = utf8::decode(text);
    const std::string_view unit = text.substr(0, decoded.length);
    text.remove_prefix(unit.size());
    const char32_t code_point = decoded.code_point;
    if (decoded.status != utf8::Status::kComplete) {
      for (const char byte : unit) {
        shown += "\\x";
        append_hex(shown, static_cast<std::uint8_t>(byte), kByteDigits);
      }
    } else if (shown_as_is(code_point, charset)) {
      shown += unit;
    } else if (code_point <= kLastShort) {
      shown += "\\u";
      append_hex(shown, code_point, kShortDigits);
    } else {
      shown += "\\U";
      append_hex(shown, code_point, kLongDigits);
    }
  }
  return shown;
}

MessageCharset message_charset() {
  return program_charset();
}

void set_message_charset(MessageCharset charset) {
  program_charset() = charset;
}

std::string message_line(std::string_view text) {
  return message_text(text, message_charset()) + '\n';
}

}  // namespace platform
