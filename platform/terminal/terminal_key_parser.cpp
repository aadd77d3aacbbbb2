#include "platform/terminal/terminal_key_parser.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace platform {
namespace {

using Introducer = TerminalKeyParser::Introducer;
using SequencePosition = TerminalKeyParser::SequencePosition;

constexpr char kEscape = 0x1B;
constexpr std::string_view kLoneEscape = "\x1b";
constexpr std::string_view kEscapeO = "\x1bO";  // SS3, or Alt-O
constexpr char kAltOLetter = 'O';
// The longest a control sequence may grow before its final byte, ESC included.
constexpr std::size_t kLongestSequence = 32;

constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kTilde = 0x7E;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kFirstNonAscii = 0x80;
// Ctrl takes this bit off the key's character: 0x01 is Ctrl-A, 0x00 Ctrl-@.
constexpr std::uint8_t kControlBit = 0x40;

// One unit taken from the front of the pending bytes.
struct Parsed {
  enum class Result { kComplete, kIncomplete, kDrop };
  Result result = Result::kIncomplete;
  std::size_t length = 0;  // bytes taken, unless incomplete
  TerminalKey key;         // when complete
  // When dropping a sequence too long for any key: the rest of it is dropped
  // as it comes, however its bytes are split over reads.
  std::optional<SequencePosition> rest_dropped;
};

Parsed incomplete() {
  return Parsed{};
}
Parsed complete(std::size_t length, TerminalKey key) {
  return Parsed{Parsed::Result::kComplete, length, key, std::nullopt};
}
Parsed dropped(std::size_t length, std::optional<SequencePosition> rest = std::nullopt) {
  return Parsed{Parsed::Result::kDrop, length, {}, rest};
}

// The byte classes of a control sequence: parameters, then intermediates
// (CSI only), then the final byte, which ends it.
constexpr char kFirstFinal = 0x40;
constexpr char kLastFinal = 0x7E;
constexpr char kFirstParameter = 0x30;
constexpr char kLastParameter = 0x3F;
constexpr char kFirstIntermediate = 0x20;
constexpr char kLastIntermediate = 0x2F;
// rxvt ends its shifted keys with '$', so after CSI it is a final byte.
constexpr char kRxvtShiftFinal = '$';

enum class Role { kParameter, kIntermediate, kFinal, kOutside };

bool is_final(char byte) {
  return byte >= kFirstFinal && byte <= kLastFinal;
}

Role role_of(char byte, const SequencePosition& at) {
  const bool csi = at.introducer == Introducer::kCsi;
  if (!at.in_intermediates && byte >= kFirstParameter && byte <= kLastParameter) {
    return Role::kParameter;
  }
  if (csi && byte >= kFirstIntermediate && byte <= kLastIntermediate && byte != kRxvtShiftFinal) {
    return Role::kIntermediate;
  }
  if (is_final(byte) || (csi && byte == kRxvtShiftFinal)) return Role::kFinal;
  return Role::kOutside;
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

// xterm sends 1 + the modifier bits; a missing parameter is no modifier.
Modifiers modifiers_at(const std::vector<int>& values, std::size_t index) {
  if (index >= values.size() || values[index] <= 0) return modifier::kNone;
  return static_cast<Modifiers>((values[index] - 1) & modifier::kAll);
}

// The keys of "ESC [ number ~".
struct TildeKey {
  int number;
  NamedKey key;
};
constexpr std::array<TildeKey, 20> kTildeKeys = {{
    {1, NamedKey::kHome},   {2, NamedKey::kInsert},   {3, NamedKey::kDelete}, {4, NamedKey::kEnd},
    {5, NamedKey::kPageUp}, {6, NamedKey::kPageDown}, {7, NamedKey::kHome},   {8, NamedKey::kEnd},
    {11, NamedKey::kF1},    {12, NamedKey::kF2},      {13, NamedKey::kF3},    {14, NamedKey::kF4},
    {15, NamedKey::kF5},    {17, NamedKey::kF6},      {18, NamedKey::kF7},    {19, NamedKey::kF8},
    {20, NamedKey::kF9},    {21, NamedKey::kF10},     {23, NamedKey::kF11},   {24, NamedKey::kF12},
}};

std::optional<TerminalKey> tilde_key(int number, Modifiers modifiers) {
  for (const TildeKey& key : kTildeKeys) {
    if (key.number == number) return TerminalKey::named(key.key, modifiers);
  }
  return std::nullopt;
}

// The numeric keypad in application mode: ESC O and these final bytes.
struct KeypadKey {
  char final_byte;
  NamedKey key;
};
constexpr std::array<KeypadKey, 17> kKeypadKeys = {{
    {'p', NamedKey::kKeypad0},
    {'q', NamedKey::kKeypad1},
    {'r', NamedKey::kKeypad2},
    {'s', NamedKey::kKeypad3},
    {'t', NamedKey::kKeypad4},
    {'u', NamedKey::kKeypad5},
    {'v', NamedKey::kKeypad6},
    {'w', NamedKey::kKeypad7},
    {'x', NamedKey::kKeypad8},
    {'y', NamedKey::kKeypad9},
    {'j', NamedKey::kKeypadMultiply},
    {'k', NamedKey::kKeypadPlus},
    {'l', NamedKey::kKeypadComma},
    {'m', NamedKey::kKeypadMinus},
    {'n', NamedKey::kKeypadPeriod},
    {'o', NamedKey::kKeypadDivide},
    {'M', NamedKey::kKeypadEnter},
}};

std::optional<TerminalKey> keypad_key(char final_byte, Modifiers modifiers) {
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.final_byte == final_byte) return TerminalKey::named(key.key, modifiers);
  }
  return std::nullopt;
}

// The key of a whole control sequence, if it is one.
std::optional<TerminalKey> sequence_key(Introducer introducer, std::string_view parameter_text,
                                        char final_byte) {
  const auto parameters = parse_parameters(parameter_text);
  if (!parameters) return std::nullopt;
  const bool csi = introducer == Introducer::kCsi;
  // The modifiers come second after CSI (ESC [ 1 ; 5 A), last after SS3 (ESC O 5 A).
  const Modifiers modifiers = modifiers_at(*parameters, csi ? 1 : parameters->size() - 1);
  // rxvt's arrows: shifted after CSI, with Ctrl after SS3.
  const Modifiers rxvt_arrow = csi ? modifier::kShift : modifier::kCtrl;
  switch (final_byte) {
    case 'A':
      return TerminalKey::named(NamedKey::kUp, modifiers);
    case 'B':
      return TerminalKey::named(NamedKey::kDown, modifiers);
    case 'C':
      return TerminalKey::named(NamedKey::kRight, modifiers);
    case 'D':
      return TerminalKey::named(NamedKey::kLeft, modifiers);
    case 'H':
      return TerminalKey::named(NamedKey::kHome, modifiers);
    case 'F':
      return TerminalKey::named(NamedKey::kEnd, modifiers);
    case 'P':
      return TerminalKey::named(NamedKey::kF1, modifiers);
    case 'Q':
      return TerminalKey::named(NamedKey::kF2, modifiers);
    case 'R':
      return TerminalKey::named(NamedKey::kF3, modifiers);
    case 'S':
      return TerminalKey::named(NamedKey::kF4, modifiers);
    case 'a':
      return TerminalKey::named(NamedKey::kUp, rxvt_arrow);
    case 'b':
      return TerminalKey::named(NamedKey::kDown, rxvt_arrow);
    case 'c':
      return TerminalKey::named(NamedKey::kRight, rxvt_arrow);
    case 'd':
      return TerminalKey::named(NamedKey::kLeft, rxvt_arrow);
    case 'Z':
      if (csi) return TerminalKey::named(NamedKey::kBackTab, modifiers);
      return std::nullopt;
    case '~':
      if (csi) return tilde_key(parameters->front(), modifiers);
      return std::nullopt;
    // rxvt's modified forms of the tilde keys.
    case '^':
      if (csi) return tilde_key(parameters->front(), modifier::kCtrl);
      return std::nullopt;
    case kRxvtShiftFinal:
      if (csi) return tilde_key(parameters->front(), modifier::kShift);
      return std::nullopt;
    case '@':
      if (csi) return tilde_key(parameters->front(), modifier::kCtrl | modifier::kShift);
      return std::nullopt;
    default:
      if (!csi) return keypad_key(final_byte, modifiers);
      return std::nullopt;
  }
}

constexpr std::size_t kSequenceStart = 2;  // after ESC [ or ESC O

// The Linux console's F1-F5: ESC [ [ A..E.
constexpr char kLinuxConsoleMark = '[';
constexpr char kLinuxConsoleFirst = 'A';
constexpr char kLinuxConsoleLast = 'E';

Parsed parse_linux_console_key(std::string_view bytes) {
  const std::size_t last = kSequenceStart + 1;
  if (bytes.size() <= last) return incomplete();
  const char final_byte = bytes[last];
  if (!is_final(final_byte)) return dropped(last);
  if (final_byte < kLinuxConsoleFirst || final_byte > kLinuxConsoleLast) return dropped(last + 1);
  return complete(last + 1, TerminalKey::named(function_key(1 + final_byte - kLinuxConsoleFirst)));
}

Parsed parse_sequence(std::string_view bytes, Introducer introducer) {
  if (bytes.size() <= kSequenceStart) return incomplete();
  if (introducer == Introducer::kCsi && bytes[kSequenceStart] == kLinuxConsoleMark) {
    return parse_linux_console_key(bytes);
  }
  SequencePosition at{introducer};
  std::size_t i = kSequenceStart;
  Role role = Role::kOutside;
  for (; i < bytes.size(); ++i) {
    role = role_of(bytes[i], at);
    if (role == Role::kIntermediate) at.in_intermediates = true;
    if (role != Role::kParameter && role != Role::kIntermediate) break;
  }
  if (i == bytes.size()) {
    if (bytes.size() <= kLongestSequence) return incomplete();
    return dropped(i, at);
  }
  if (role != Role::kFinal) {
    // ESC O and then another key: that was Alt-O.
    if (introducer == Introducer::kSs3 && i == kSequenceStart) {
      return complete(kSequenceStart, TerminalKey::character(kAltOLetter, modifier::kAlt));
    }
    return dropped(i);
  }
  if (i > kLongestSequence || at.in_intermediates) return dropped(i + 1);
  const auto key =
      sequence_key(introducer, bytes.substr(kSequenceStart, i - kSequenceStart), bytes[i]);
  return key ? complete(i + 1, *key) : dropped(i + 1);
}

Parsed parse_escape(std::string_view bytes) {
  if (bytes.size() < 2) return incomplete();
  const char next = bytes[1];
  if (next == '[') return parse_sequence(bytes, Introducer::kCsi);
  if (next == 'O') return parse_sequence(bytes, Introducer::kSs3);
  // ESC ESC: the first is the Esc key, the second starts anew.
  if (next == kEscape) return complete(1, TerminalKey::named(NamedKey::kEscape));
  const auto byte = static_cast<std::uint8_t>(next);
  if (byte >= kSpace && byte <= kTilde) {
    return complete(2, TerminalKey::character(static_cast<char32_t>(byte), modifier::kAlt));
  }
  return dropped(2);
}

Parsed parse_utf8(std::string_view bytes) {
  const utf8::Decoded decoded = utf8::decode(bytes);
  switch (decoded.status) {
    case utf8::Status::kComplete:
      return complete(decoded.length, TerminalKey::character(decoded.code_point));
    case utf8::Status::kIncomplete:
      return incomplete();
    case utf8::Status::kInvalid:
      break;
  }
  return dropped(decoded.length);
}

TerminalKey byte_key(std::uint8_t byte) {
  switch (byte) {
    case kBackspace:
    case kDelete:
      return TerminalKey::named(NamedKey::kBackspace);
    case kTab:
      return TerminalKey::named(NamedKey::kTab);
    case kCarriageReturn:
      return TerminalKey::named(NamedKey::kEnter);
    case kLineFeed:
      return TerminalKey::named(NamedKey::kEnter, modifier::kCtrl);
    default:
      break;
  }
  if (byte < kSpace) {
    const char key = ascii::to_lower(static_cast<char>(byte | kControlBit));
    return TerminalKey::character(static_cast<char32_t>(key), modifier::kCtrl);
  }
  return TerminalKey::character(byte);
}

Parsed parse_one(std::string_view bytes) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first == kEscape) return parse_escape(bytes);
  if (first >= kFirstNonAscii) return parse_utf8(bytes);
  return complete(1, byte_key(first));
}

}  // namespace

std::vector<TerminalKey> TerminalKeyParser::feed(std::string_view bytes,
                                                 std::int64_t now_milliseconds) {
  std::vector<TerminalKey> keys;
  if (bytes.empty()) return keys;
  if (auto key = expire(now_milliseconds)) keys.push_back(*key);
  pending_.append(bytes);
  last_input_milliseconds_ = now_milliseconds;
  parse(keys);
  return keys;
}

// The tail goes on as the sequence's own bytes would. Any byte that cannot
// belong to it ends it and is read as itself.
bool TerminalKeyParser::drop_from_tail(char byte) {
  switch (role_of(byte, *dropping_)) {
    case Role::kParameter:
      return true;
    case Role::kIntermediate:
      dropping_->in_intermediates = true;
      return true;
    case Role::kFinal:
      dropping_.reset();
      return true;
    case Role::kOutside:
      break;
  }
  dropping_.reset();
  return false;
}

void TerminalKeyParser::parse(std::vector<TerminalKey>& keys) {
  std::size_t position = 0;
  while (position < pending_.size()) {
    if (dropping_ && drop_from_tail(pending_[position])) {
      ++position;
      continue;
    }
    const Parsed parsed = parse_one(std::string_view(pending_).substr(position));
    if (parsed.result == Parsed::Result::kIncomplete) break;
    if (parsed.result == Parsed::Result::kComplete) keys.push_back(parsed.key);
    position += parsed.length;
    dropping_ = parsed.rest_dropped;
  }
  pending_.erase(0, position);
}

int TerminalKeyParser::timeout_milliseconds() const {
  const bool escape_alone = pending_ == kLoneEscape || pending_ == kEscapeO;
  return escape_alone ? kEscapeTimeoutMilliseconds : kSequenceTimeoutMilliseconds;
}

std::optional<TerminalKey> TerminalKeyParser::expire(std::int64_t now_milliseconds) {
  // Bytes that come this much later belong to no sequence of before.
  if (dropping_ && now_milliseconds - last_input_milliseconds_ >= kSequenceTimeoutMilliseconds) {
    dropping_.reset();
  }
  if (pending_.empty()) return std::nullopt;
  if (now_milliseconds - last_input_milliseconds_ < timeout_milliseconds()) return std::nullopt;
  std::optional<TerminalKey> key;
  if (pending_ == kLoneEscape) {
    key = TerminalKey::named(NamedKey::kEscape);
  } else if (pending_ == kEscapeO) {
    key = TerminalKey::character(kAltOLetter, modifier::kAlt);
  }
  pending_.clear();
  return key;
}

std::optional<int> TerminalKeyParser::milliseconds_until_timeout(
    std::int64_t now_milliseconds) const {
  if (pending_.empty()) return std::nullopt;
  const std::int64_t left = last_input_milliseconds_ + timeout_milliseconds() - now_milliseconds;
  return static_cast<int>(std::max<std::int64_t>(left, 0));
}

void TerminalKeyParser::clear() {
  dropping_.reset();
  pending_.clear();
}

}  // namespace platform
