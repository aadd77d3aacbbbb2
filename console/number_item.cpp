#include "console/number_item.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/run_time_error.h"
#include "platform/control_characters.h"

namespace console {
namespace {

constexpr char kRadixMark = '&';
constexpr char kShortMark = '%';
constexpr char kLongMark = '&';
constexpr char kPoint = '.';
constexpr char kNoMark = '\0';
constexpr int kOctal = 8;
constexpr int kDecimal = 10;
constexpr int kHex = 16;
constexpr std::uint64_t kLargestShortPattern = 0xFFFF;
constexpr std::uint64_t kLargestLongPattern = 0xFFFFFFFF;

bool is_leading_blank(char c) {
  return c == ' ' || c == platform::control::kTab || c == platform::control::kLineFeed;
}

bool is_inner_blank(char c) {
  return is_leading_blank(c) || c == platform::control::kCarriageReturn;
}

bool is_sign(char c) {
  return c == '+' || c == '-';
}

bool is_exponent_mark(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

int digit_value(char c, int radix) {
  int value = radix;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + kDecimal;
  if (c >= 'a' && c <= 'f') value = c - 'a' + kDecimal;
  return value < radix ? value : -1;
}

template <typename Whole>
bool fits(double value) {
  return value >= std::numeric_limits<Whole>::min() && value <= std::numeric_limits<Whole>::max();
}

// A % or & mark asks for a whole number of 16 or 32 bits.
void check_type_mark(char mark, bool whole, double value, std::source_location where) {
  if (mark == kShortMark && !(whole && fits<std::int16_t>(value))) {
    raise_error(error::kTypeMismatch, where);
  }
  if (mark == kLongMark && !(whole && fits<std::int32_t>(value))) {
    raise_error(error::kTypeMismatch, where);
  }
}

char mark_at(std::string_view text, std::size_t index) {
  return index < text.size() ? text[index] : kNoMark;
}

// The digits after the & mark; a pattern of up to 16 bits is a signed 16-bit
// number, a longer one a signed 32-bit number.
float convert_radix(std::string_view text, std::source_location where) {
  int radix = kOctal;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
    radix = kHex;
    ++i;
  } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  std::uint64_t pattern = 0;
  for (; i < text.size(); ++i) {
    const int digit = digit_value(text[i], radix);
    if (digit < 0) break;
    pattern = pattern * radix + static_cast<std::uint64_t>(digit);
    if (pattern > kLargestLongPattern) raise_error(error::kOverflow, where);
  }
  const std::int32_t value = pattern <= kLargestShortPattern ? static_cast<std::int16_t>(pattern)
                                                             : static_cast<std::int32_t>(pattern);
  check_type_mark(mark_at(text, i), true, value, where);
  return static_cast<float>(value);
}

// Appends the digits from text[*i] on, passing over blanks; false when none.
bool take_digits(std::string_view text, std::size_t* i, bool point_allowed, std::string* cleaned,
                 bool* point) {
  bool any = false;
  for (; *i < text.size(); ++*i) {
    const char c = text[*i];
    if (digit_value(c, kDecimal) >= 0) {
      any = true;
      *cleaned += c;
    } else if (c == kPoint && point_allowed && !*point) {
      *point = true;
      *cleaned += c;
    } else if (!is_inner_blank(c)) {
      break;
    }
  }
  return any;
}

float convert_decimal(std::string_view text, std::source_location where) {
  std::string cleaned;
  std::size_t i = 0;
  if (i < text.size() && is_sign(text[i])) cleaned += text[i++];
  bool point = false;
  const bool digits = take_digits(text, &i, true, &cleaned, &point);
  bool exponent = false;
  if (i < text.size() && is_exponent_mark(text[i])) {
    exponent = true;
    cleaned += 'e';
    ++i;
    while (i < text.size() && is_inner_blank(text[i])) ++i;
    if (i < text.size() && is_sign(text[i])) cleaned += text[i++];
    bool no_point = false;
    take_digits(text, &i, false, &cleaned, &no_point);
  }
  const bool whole = !point && !exponent;
  if (!digits) {
    check_type_mark(mark_at(text, i), whole, 0, where);
    return 0;
  }
  // Straight to single precision: one correct rounding of the exact value.
  const float value = std::strtof(cleaned.c_str(), nullptr);
  if (std::isinf(value)) raise_error(error::kOverflow, where);
  check_type_mark(mark_at(text, i), whole, std::strtod(cleaned.c_str(), nullptr), where);
  return value == 0 ? 0.0f : value;  // no negative zero
}

}  // namespace

float convert_number_item(std::string_view item, std::source_location where) {
  std::size_t start = 0;
  while (start < item.size() && is_leading_blank(item[start])) ++start;
  item.remove_prefix(start);
  if (!item.empty() && item.front() == kRadixMark) return convert_radix(item.substr(1), where);
  return convert_decimal(item, where);
}

}  // namespace console
