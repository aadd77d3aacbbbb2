#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr char kEscape = 0x1B;
constexpr std::uint8_t kEscapeScan = 0x01;
constexpr std::uint8_t kEnhancedPrefix = 0xE0;  // character code of the cursor block
constexpr std::uint8_t kExtended = 0x00;        // character code of function keys
constexpr std::size_t kLongestSequence = 32;

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kTilde = 0x7E;

constexpr std::uint8_t kScanCtrl2 = 0x03;
constexpr std::uint8_t kScanBackspace = 0x0E;
constexpr std::uint8_t kScanTab = 0x0F;
constexpr std::uint8_t kScanEnter = 0x1C;
constexpr std::uint8_t kScanSpace = 0x39;

// Control bytes past Ctrl-Z and the keys that type them with Ctrl.
struct ControlKey {
  std::uint8_t byte, scan;
};
constexpr std::array<ControlKey, 4> kControlPunctuation = {{
    {0x1C, 0x2B},  // Ctrl-backslash
    {0x1D, 0x1B},  // Ctrl-]
    {0x1E, 0x07},  // Ctrl-^ (Ctrl-6)
    {0x1F, 0x0C},  // Ctrl-_ (Ctrl-minus)
}};

// The rows of the US layout with the scan code of their first key.
struct KeyRow {
  std::string_view plain, shifted;
  std::uint8_t first_scan;
};
constexpr std::array<KeyRow, 4> kKeyRows = {{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
}};

// Alt with a digit, minus or equals: the scan codes past the function keys.
constexpr std::string_view kAltNumberRow = "1234567890-=";
constexpr std::uint8_t kFirstAltNumberScan = 0x78;

std::optional<std::uint8_t> scan_of_printable(char byte) {
  if (static_cast<std::uint8_t>(byte) == kSpace) return kScanSpace;
  for (const KeyRow& row : kKeyRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      const std::size_t at = keys.find(byte);
      if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first_scan + at);
    }
  }
  return std::nullopt;
}

bool is_letter(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

char lower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Modifier bits as xterm numbers them (the parameter is 1 + the bits).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

enum class Key { kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete };

struct CursorScans {
  std::uint8_t plain, ctrl, alt;
};
constexpr std::array<CursorScans, 10> kCursorScans = {{
    {0x48, 0x8D, 0x98},  // Up
    {0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x77, 0x97},  // Home
    {0x4F, 0x75, 0x9F},  // End
    {0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x93, 0xA3},  // Del
}};

KeyWord cursor_word(Key key, int modifiers) {
  const CursorScans& scans = kCursorScans[static_cast<int>(key)];
  if (modifiers & kCtrl) return make_key_word(kEnhancedPrefix, scans.ctrl);
  if (modifiers & kAlt) return make_key_word(kExtended, scans.alt);
  return make_key_word(kEnhancedPrefix, scans.plain);
}

// Function keys 1-10 and 11-12 each have a block of scan codes per modifier.
constexpr int kLowFunctionKeys = 10;
struct FunctionScans {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr FunctionScans kLowFunctionScans = {0x3B, 0x54, 0x5E, 0x68};
constexpr FunctionScans kHighFunctionScans = {0x85, 0x87, 0x89, 0x8B};

// number: 1-12
KeyWord function_word(int number, int modifiers) {
  const bool low = number <= kLowFunctionKeys;
  const FunctionScans& scans = low ? kLowFunctionScans : kHighFunctionScans;
  const int offset = low ? number - 1 : number - kLowFunctionKeys - 1;
  std::uint8_t base = scans.plain;
  if (modifiers & kCtrl) {
    base = scans.ctrl;
  } else if (modifiers & kAlt) {
    base = scans.alt;
  } else if (modifiers & kShift) {
    base = scans.shift;
  }
  return make_key_word(kExtended, static_cast<std::uint8_t>(base + offset));
}

constexpr std::uint8_t kScanShiftTab = 0x0F;

// The keys of "ESC [ number ~".
struct TildeKey {
  int number;
  bool function;
  int which;  // a Key, or the function key number
};
constexpr std::array<TildeKey, 20> kTildeKeys = {{
    {1, false, static_cast<int>(Key::kHome)},
    {2, false, static_cast<int>(Key::kInsert)},
    {3, false, static_cast<int>(Key::kDelete)},
    {4, false, static_cast<int>(Key::kEnd)},
    {5, false, static_cast<int>(Key::kPageUp)},
    {6, false, static_cast<int>(Key::kPageDown)},
    {7, false, static_cast<int>(Key::kHome)},
    {8, false, static_cast<int>(Key::kEnd)},
    {11, true, 1},
    {12, true, 2},
    {13, true, 3},
    {14, true, 4},
    {15, true, 5},
    {17, true, 6},
    {18, true, 7},
    {19, true, 8},
    {20, true, 9},
    {21, true, 10},
    {23, true, 11},
    {24, true, 12},
}};

std::optional<Key> cursor_key_of_letter(char final_byte) {
  switch (final_byte) {
    case 'A':
      return Key::kUp;
    case 'B':
      return Key::kDown;
    case 'C':
      return Key::kRight;
    case 'D':
      return Key::kLeft;
    case 'H':
      return Key::kHome;
    case 'F':
      return Key::kEnd;
    default:
      return std::nullopt;
  }
}

// rxvt's shifted (ESC [ a) and ctrl (ESC O a) arrows.
std::optional<Key> rxvt_arrow(char final_byte) {
  if (final_byte < 'a' || final_byte > 'd') return std::nullopt;
  return cursor_key_of_letter(static_cast<char>(final_byte - 'a' + 'A'));
}

std::optional<int> function_of_letter(char final_byte) {
  if (final_byte >= 'P' && final_byte <= 'S') return final_byte - 'P' + 1;
  return std::nullopt;
}

constexpr int kDecimal = 10;
constexpr int kLargestParameter = 1000;  // far above any key's number

// Digits separated by semicolons; nothing for any other parameter bytes
// (private markers, sub-parameters), which no key sends.
std::optional<std::vector<int>> parse_parameters(std::string_view text) {
  std::vector<int> values(1, 0);
  for (char byte : text) {
    if (byte == ';') {
      values.push_back(0);
    } else if (byte >= '0' && byte <= '9') {
      values.back() = std::min(values.back() * kDecimal + (byte - '0'), kLargestParameter);
    } else {
      return std::nullopt;
    }
  }
  return values;
}

int modifiers_of(const std::vector<int>& values, std::size_t index) {
  return index < values.size() && values[index] > 0 ? values[index] - 1 : 0;
}

std::optional<KeyWord> csi_word(std::string_view parameters, char final_byte) {
  const auto values = parse_parameters(parameters);
  if (!values) return std::nullopt;
  const int modifiers = modifiers_of(*values, 1);
  if (auto key = cursor_key_of_letter(final_byte)) return cursor_word(*key, modifiers);
  if (auto number = function_of_letter(final_byte)) return function_word(*number, modifiers);
  if (auto key = rxvt_arrow(final_byte)) return cursor_word(*key, kShift);
  if (final_byte == 'Z') return make_key_word(kExtended, kScanShiftTab);
  int tilde_modifiers = 0;
  switch (final_byte) {
    case '~':
      tilde_modifiers = modifiers;
      break;
    case '^':
      tilde_modifiers = kCtrl;
      break;
    case '$':
      tilde_modifiers = kShift;
      break;
    case '@':
      tilde_modifiers = kCtrl | kShift;
      break;
    default:
      return std::nullopt;
  }
  for (const TildeKey& key : kTildeKeys) {
    if (key.number != values->front()) continue;
    return key.function ? function_word(key.which, tilde_modifiers)
                        : cursor_word(static_cast<Key>(key.which), tilde_modifiers);
  }
  return std::nullopt;
}

// The numeric keypad in application mode (ESC O p .. ESC O y and friends).
struct KeypadKey {
  char final_byte;
  std::uint8_t character, scan;
};
constexpr std::array<KeypadKey, 16> kKeypadKeys = {{
    {'p', '0', 0x52},
    {'q', '1', 0x4F},
    {'r', '2', 0x50},
    {'s', '3', 0x51},
    {'t', '4', 0x4B},
    {'u', '5', 0x4C},
    {'v', '6', 0x4D},
    {'w', '7', 0x47},
    {'x', '8', 0x48},
    {'y', '9', 0x49},
    {'j', '*', 0x37},
    {'k', '+', 0x4E},
    {'l', ',', 0x33},
    {'m', '-', 0x4A},
    {'n', '.', 0x53},
    {'o', '/', kEnhancedPrefix},
}};

std::optional<KeyWord> ss3_word(std::string_view parameters, char final_byte) {
  const auto values = parse_parameters(parameters);
  if (!values) return std::nullopt;
  const int modifiers = modifiers_of(*values, values->size() - 1);
  if (auto key = cursor_key_of_letter(final_byte)) return cursor_word(*key, modifiers);
  if (auto number = function_of_letter(final_byte)) return function_word(*number, modifiers);
  if (auto key = rxvt_arrow(final_byte)) return cursor_word(*key, kCtrl);
  if (final_byte == 'M') return make_key_word(kCarriageReturn, kScanEnter);
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.final_byte == final_byte) return make_key_word(key.character, key.scan);
  }
  return std::nullopt;
}

KeyWord alt_letter(char letter) {
  return make_key_word(kExtended, *scan_of_printable(lower(letter)));
}

std::optional<KeyWord> single_byte_word(std::uint8_t byte) {
  switch (byte) {
    case kNul:
      return make_key_word(kNul, kScanCtrl2);
    case kBackspace:
    case kDelete:
      return make_key_word(kBackspace, kScanBackspace);
    case kTab:
      return make_key_word(kTab, kScanTab);
    case kLineFeed:
    case kCarriageReturn:
      return make_key_word(byte, kScanEnter);
    default:
      break;
  }
  if (byte <= kCtrlZ) {
    return make_key_word(byte, *scan_of_printable(static_cast<char>('a' + byte - 1)));
  }
  for (const ControlKey& key : kControlPunctuation) {
    if (key.byte == byte) return make_key_word(byte, key.scan);
  }
  if (byte >= kSpace && byte <= kTilde) {
    return make_key_word(byte, scan_of_printable(static_cast<char>(byte)).value_or(0));
  }
  return std::nullopt;
}

// The byte classes of a control sequence.
constexpr char kFirstFinal = 0x40;
constexpr char kLastFinal = 0x7E;
constexpr char kFirstParameter = 0x30;
constexpr char kLastParameter = 0x3F;
constexpr char kFirstIntermediate = 0x20;
constexpr char kLastIntermediate = 0x2F;

bool is_final(char byte) {
  return byte >= kFirstFinal && byte <= kLastFinal;
}
bool is_parameter(char byte) {
  return byte >= kFirstParameter && byte <= kLastParameter;
}
// '$' ends rxvt's shifted keys, so it is no intermediate here.
bool is_intermediate(char byte) {
  return byte >= kFirstIntermediate && byte <= kLastIntermediate && byte != '$';
}

// One unit taken from the front of the pending bytes.
struct Step {
  bool complete = false;  // false: more bytes are needed
  std::size_t length = 0;
  std::optional<KeyWord> word;
  SequenceTail tail = SequenceTail::kNone;  // what the next bytes may still be part of
};

Step incomplete() {
  return Step{};
}
Step taken(std::size_t length, std::optional<KeyWord> word = std::nullopt) {
  return Step{true, length, word};
}
// A sequence past the longest any key sends is dropped whole, however its
// bytes are split over reads: what has come now, and the rest as it comes.
Step too_long_so_far(std::size_t length, SequenceTail tail) {
  return Step{true, length, std::nullopt, tail};
}

constexpr std::size_t kCsiStart = 2;  // after ESC [

Step decode_csi(std::string_view bytes) {
  if (bytes.size() <= kCsiStart) return incomplete();
  // The Linux console's F1-F5: ESC [ [ A..E.
  if (bytes[kCsiStart] == '[') {
    const std::size_t last = kCsiStart + 1;
    if (bytes.size() <= last) return incomplete();
    if (!is_final(bytes[last])) return taken(last);
    if (bytes[last] >= 'A' && bytes[last] <= 'E') {
      return taken(last + 1, function_word(bytes[last] - 'A' + 1, 0));
    }
    return taken(last + 1);
  }
  std::size_t i = kCsiStart;
  while (i < bytes.size() && is_parameter(bytes[i])) ++i;
  const std::size_t parameters_end = i;
  while (i < bytes.size() && is_intermediate(bytes[i])) ++i;
  if (i >= bytes.size()) {
    if (bytes.size() <= kLongestSequence) return incomplete();
    return too_long_so_far(
        i, parameters_end == i ? SequenceTail::kCsiParameters : SequenceTail::kCsiIntermediates);
  }
  if (!is_final(bytes[i]) && bytes[i] != '$') return taken(i);
  if (i > kLongestSequence) return taken(i + 1);
  std::optional<KeyWord> word;
  if (parameters_end == i) {
    word = csi_word(bytes.substr(kCsiStart, parameters_end - kCsiStart), bytes[i]);
  }
  return taken(i + 1, word);
}

constexpr std::size_t kSs3Start = 2;  // after ESC O

Step decode_ss3(std::string_view bytes) {
  if (bytes.size() <= kSs3Start) return incomplete();
  std::size_t i = kSs3Start;
  while (i < bytes.size() && is_parameter(bytes[i])) ++i;
  if (i >= bytes.size()) {
    if (bytes.size() <= kLongestSequence) return incomplete();
    return too_long_so_far(i, SequenceTail::kSs3Parameters);
  }
  if (!is_final(bytes[i])) {
    // ESC O and then another key: that was Alt+O.
    return i == kSs3Start ? taken(kSs3Start, alt_letter('O')) : taken(i);
  }
  if (i > kLongestSequence) return taken(i + 1);
  return taken(i + 1, ss3_word(bytes.substr(kSs3Start, i - kSs3Start), bytes[i]));
}

Step decode_escape(std::string_view bytes) {
  if (bytes.size() < 2) return incomplete();
  const char next = bytes[1];
  if (next == '[') return decode_csi(bytes);
  if (next == 'O') return decode_ss3(bytes);
  if (next == kEscape) return taken(1, make_key_word(kEscape, kEscapeScan));
  if (is_letter(next)) return taken(2, alt_letter(next));
  const std::size_t at = kAltNumberRow.find(next);
  if (at != std::string_view::npos) {
    return taken(2, make_key_word(kExtended, static_cast<std::uint8_t>(kFirstAltNumberScan + at)));
  }
  return taken(2);
}

constexpr std::uint8_t kContinuationMask = 0xC0;
constexpr std::uint8_t kContinuationBits = 0x80;
constexpr std::uint8_t kContinuationValue = 0x3F;
constexpr int kBitsPerContinuation = 6;

struct Utf8Lead {
  std::uint8_t first, last;
  std::size_t length;
  std::uint8_t value_mask;
  char32_t smallest;
};
constexpr std::array<Utf8Lead, 3> kUtf8Leads = {{
    {0xC2, 0xDF, 2, 0x1F, 0x80},
    {0xE0, 0xEF, 3, 0x0F, 0x800},
    {0xF0, 0xF4, 4, 0x07, 0x10000},
}};
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLargestCodePoint = 0x10FFFF;

Step decode_utf8(std::string_view bytes) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  const auto lead = std::find_if(kUtf8Leads.begin(), kUtf8Leads.end(), [&](const Utf8Lead& l) {
    return first >= l.first && first <= l.last;
  });
  if (lead == kUtf8Leads.end()) return taken(1);
  char32_t code_point = first & lead->value_mask;
  for (std::size_t i = 1; i < lead->length; ++i) {
    if (i >= bytes.size()) return incomplete();
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if ((byte & kContinuationMask) != kContinuationBits) return taken(i);
    code_point = (code_point << kBitsPerContinuation) | (byte & kContinuationValue);
  }
  const bool valid = code_point >= lead->smallest && code_point <= kLargestCodePoint &&
                     (code_point < kFirstSurrogate || code_point > kLastSurrogate);
  std::optional<KeyWord> word;
  if (valid) {
    if (auto byte = cp437::from_unicode(code_point)) word = make_key_word(*byte, 0);
  }
  return taken(lead->length, word);
}

constexpr std::uint8_t kFirstNonAscii = 0x80;

Step decode_one(std::string_view bytes) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first == kEscape) return decode_escape(bytes);
  if (first >= kFirstNonAscii) return decode_utf8(bytes);
  return taken(1, single_byte_word(first));
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_milliseconds) {
  if (bytes.empty()) return;
  expire(now_milliseconds);
  pending_.append(bytes);
  last_input_milliseconds_ = now_milliseconds;
  decode();
}

// The tail goes on as the sequence's own bytes would: parameters, then
// intermediates, then the final byte, which ends it. Any other byte ends it
// too, and is read as itself.
bool KeyDecoder::drop_from_tail(char byte) {
  const bool csi =
      tail_ == SequenceTail::kCsiParameters || tail_ == SequenceTail::kCsiIntermediates;
  if (tail_ != SequenceTail::kCsiIntermediates && is_parameter(byte)) return true;
  if (csi && is_intermediate(byte)) {
    tail_ = SequenceTail::kCsiIntermediates;
    return true;
  }
  const bool final_byte = is_final(byte) || (csi && byte == '$');
  tail_ = SequenceTail::kNone;
  return final_byte;
}

void KeyDecoder::decode() {
  std::size_t position = 0;
  while (position < pending_.size()) {
    if (tail_ != SequenceTail::kNone && drop_from_tail(pending_[position])) {
      ++position;
      continue;
    }
    const Step step = decode_one(std::string_view(pending_).substr(position));
    if (!step.complete) break;
    if (step.word) words_.push_back(*step.word);
    position += step.length;
    tail_ = step.tail;
  }
  pending_.erase(0, position);
}

int KeyDecoder::timeout_milliseconds() const {
  const bool escape_alone = pending_ == "\x1b" || pending_ == "\x1bO";
  return escape_alone ? kEscapeTimeoutMilliseconds : kSequenceTimeoutMilliseconds;
}

void KeyDecoder::expire(std::int64_t now_milliseconds) {
  // Bytes that come this much later belong to no sequence of before.
  if (tail_ != SequenceTail::kNone &&
      now_milliseconds - last_input_milliseconds_ >= kSequenceTimeoutMilliseconds) {
    tail_ = SequenceTail::kNone;
  }
  if (pending_.empty()) return;
  if (now_milliseconds - last_input_milliseconds_ < timeout_milliseconds()) return;
  if (pending_ == "\x1b") {
    words_.push_back(make_key_word(kEscape, kEscapeScan));
  } else if (pending_ == "\x1bO") {
    words_.push_back(alt_letter('O'));
  }
  pending_.clear();
}

std::optional<int> KeyDecoder::milliseconds_until_timeout(std::int64_t now_milliseconds) const {
  if (pending_.empty()) return std::nullopt;
  const std::int64_t left = last_input_milliseconds_ + timeout_milliseconds() - now_milliseconds;
  return static_cast<int>(std::max<std::int64_t>(left, 0));
}

std::optional<KeyWord> KeyDecoder::peek() const {
  if (words_.empty()) return std::nullopt;
  return words_.front();
}

void KeyDecoder::pop() {
  if (!words_.empty()) words_.pop_front();
}

std::optional<KeyWord> KeyDecoder::take() {
  auto word = peek();
  pop();
  return word;
}

void KeyDecoder::clear() {
  tail_ = SequenceTail::kNone;
  pending_.clear();
  words_.clear();
}

}  // namespace platform
