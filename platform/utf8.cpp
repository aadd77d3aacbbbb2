#include "platform/utf8.h"

#include <array>
#include <cstdint>

namespace platform::utf8 {
namespace {

constexpr std::uint8_t kFirstNonAscii = 0x80;
constexpr std::uint8_t kContinuationBits = 0x3F;
constexpr int kBitsPerContinuation = 6;
constexpr std::uint8_t kLowestContinuation = 0x80;
constexpr std::uint8_t kHighestContinuation = 0xBF;

// The well-formed sequences by lead byte: how many bytes, the lead's value
// bits, and the range the second byte must fall in. The narrowed ranges are
// what rule out overlong forms, surrogates and values past U+10FFFF.
struct Lead {
  std::uint8_t first, last;
  std::size_t length;
  std::uint8_t value_bits;
  std::uint8_t second_low, second_high;
};
constexpr std::array<Lead, 7> kLeads = {{
    {0xC2, 0xDF, 2, 0x1F, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0x0F, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x0F, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x0F, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x07, 0x90, 0xBF},
    {0xF1, 0xF4, 4, 0x07, 0x80, 0xBF},
}};
// F4 allows a second byte up to 0x8F only (U+10FFFF at most).
constexpr std::uint8_t kLastLead = 0xF4;
constexpr std::uint8_t kLastLeadSecondHigh = 0x8F;

constexpr char32_t kTwoByteLimit = 0x80, kThreeByteLimit = 0x800, kFourByteLimit = 0x10000;
constexpr char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;
constexpr char32_t kLargestCodePoint = 0x10FFFF;
constexpr std::uint8_t kTwoByteMark = 0xC0, kThreeByteMark = 0xE0, kFourByteMark = 0xF0;

}  // namespace

Decoded decode(std::string_view bytes) {
  const auto first = static_cast<std::uint8_t>(bytes.front());
  if (first < kFirstNonAscii) return Decoded{Status::kComplete, 1, first};
  const Lead* lead = nullptr;
  for (const Lead& candidate : kLeads) {
    if (first >= candidate.first && first <= candidate.last) lead = &candidate;
  }
  if (lead == nullptr) return Decoded{};
  char32_t code_point = first & lead->value_bits;
  for (std::size_t k = 1; k < lead->length; ++k) {
    if (k >= bytes.size()) return Decoded{Status::kIncomplete, k, 0};
    const auto byte = static_cast<std::uint8_t>(bytes[k]);
    std::uint8_t low = kLowestContinuation;
    std::uint8_t high = kHighestContinuation;
    if (k == 1) {
      low = lead->second_low;
      high = first == kLastLead ? kLastLeadSecondHigh : lead->second_high;
    }
    if (byte < low || byte > high) return Decoded{Status::kInvalid, k, 0};
    code_point = (code_point << kBitsPerContinuation) | (byte & kContinuationBits);
  }
  return Decoded{Status::kComplete, lead->length, code_point};
}

std::size_t unfinished_length(std::string_view bytes) {
  // A lead byte is never a continuation, so decoding from the front starts a
  // character at every lead byte: the last one, if near enough, begins the last.
  constexpr std::size_t kLongestSequence = 4;
  const std::size_t nearest =
      bytes.size() < kLongestSequence ? 0 : bytes.size() - kLongestSequence + 1;
  for (std::size_t at = bytes.size(); at > nearest; --at) {
    const auto byte = static_cast<std::uint8_t>(bytes[at - 1]);
    if (byte >= kLowestContinuation && byte <= kHighestContinuation) continue;
    const bool unfinished = decode(bytes.substr(at - 1)).status == Status::kIncomplete;
    return unfinished ? bytes.size() - at + 1 : 0;
  }
  return 0;
}

bool is_valid(std::string_view bytes) {
  while (!bytes.empty()) {
    const Decoded decoded = decode(bytes);
    if (decoded.status != Status::kComplete) return false;
    bytes.remove_prefix(decoded.length);
  }
  return true;
}

std::string encode(char32_t code_point) {
  std::string out;
  auto continuation = [](char32_t bits) {
    return static_cast<char>(kLowestContinuation | (bits & kContinuationBits));
  };
  if (code_point < kTwoByteLimit) {
    out += static_cast<char>(code_point);
  } else if (code_point < kThreeByteLimit) {
    out += static_cast<char>(kTwoByteMark | (code_point >> kBitsPerContinuation));
    out += continuation(code_point);
  } else if (code_point < kFourByteLimit) {
    if (code_point >= kFirstSurrogate && code_point <= kLastSurrogate) return out;
    out += static_cast<char>(kThreeByteMark | (code_point >> (2 * kBitsPerContinuation)));
    out += continuation(code_point >> kBitsPerContinuation);
    out += continuation(code_point);
  } else if (code_point <= kLargestCodePoint) {
    out += static_cast<char>(kFourByteMark | (code_point >> (3 * kBitsPerContinuation)));
    out += continuation(code_point >> (2 * kBitsPerContinuation));
    out += continuation(code_point >> kBitsPerContinuation);
    out += continuation(code_point);
  }
  return out;
}

bool is_continuation_byte(char byte) {
  const auto value = static_cast<std::uint8_t>(byte);
  return value >= kLowestContinuation && value <= kHighestContinuation;
}

std::size_t characters(std::string_view bytes) {
  std::size_t count = 0;
  for (const char byte : bytes) {
    if (!is_continuation_byte(byte)) ++count;
  }
  return count;
}

std::string code_point_name(char32_t code_point) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = code_point > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
    digits += kHex[(code_point >> shift) & 0xF];
  }
  return "U+" + digits;
}

}  // namespace platform::utf8
