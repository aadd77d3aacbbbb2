#include "platform/terminal/terminal_key_parser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/ascii.h"
#include "platform/control_characters.h"
#include "platform/terminal/mouse_report.h"
#include "platform/utf8.h"

namespace platform {
namespace {

using ecma48::Ending;
using ecma48::Kind;
using ecma48::Token;

// What terminals send for keys: ESC and a byte is Alt with that key, SS3
// takes parameters (xterm's ESC O 5 A), rxvt ends shifted keys with '$', and
// a byte that cannot come next in a sequence is a key typed after it.
constexpr ecma48::Dialect kKeyDialect{
    .escapes = ecma48::Escapes::kAltPrefix,
    .out_of_place = ecma48::OutOfPlace::kEndsIt,
    .single_shift_sequences = true,
    .dollar_ends_control_sequence = true,
    // The longest a control sequence may grow before its final byte, ESC included.
    .longest_sequence = 32,
};

constexpr std::string_view kLoneEscape(&control::kEscape, 1);
constexpr std::string_view kEscapeO = "\x1bO";  // SS3, or Alt-O
constexpr char kAltOLetter = ecma48::kSingleShiftThree;
constexpr char kRxvtShiftFinal = '$';

constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kTilde = 0x7E;
constexpr std::uint8_t kFirstNonAscii = 0x80;
// Ctrl takes this bit off the key's character: 0x01 is Ctrl-A, 0x00 Ctrl-@.
constexpr std::uint8_t kControlBit = 0x40;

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

// xterm sends 1 + the modifier bits; a missing parameter means no modifier.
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
std::optional<TerminalKey> sequence_key(bool csi, std::string_view parameter_text,
                                        char final_byte) {
  const auto parameters = parse_parameters(parameter_text);
  if (!parameters) return std::nullopt;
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

// The Linux console's F1-F5: ESC [ [ and a letter A..E.
constexpr char kLinuxConsoleMark = '[';
constexpr char kLinuxConsoleFirst = 'A';
constexpr char kLinuxConsoleLast = 'E';

TerminalKey byte_key(std::uint8_t byte) {
  switch (byte) {
    case control::kBackspace:
    case control::kDelete:
      return TerminalKey::named(NamedKey::kBackspace);
    case control::kTab:
      return TerminalKey::named(NamedKey::kTab);
    case control::kCarriageReturn:
      return TerminalKey::named(NamedKey::kEnter);
    case control::kLineFeed:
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

// UTF-8 characters and plain bytes; a byte that is part of no character is
// dropped.
void add_text_keys(std::string_view text, std::vector<TerminalKey>& keys) {
  while (!text.empty()) {
    const auto first = static_cast<std::uint8_t>(text.front());
    if (first < kFirstNonAscii) {
      keys.push_back(byte_key(first));
      text.remove_prefix(1);
      continue;
    }
    const utf8::Decoded decoded = utf8::decode(text);
    if (decoded.status == utf8::Status::kComplete) {
      keys.push_back(TerminalKey::character(decoded.code_point));
    }
    text.remove_prefix(decoded.length);
  }
}

constexpr TerminalKey kEscapeKey = TerminalKey::named(NamedKey::kEscape);

bool is_lone_escape(const Token& token) {
  return token.kind == Kind::kEscape && token.ending == Ending::kCutShort;
}

// ESC and a byte: Alt with a printable key. ESC and a control (Enter, Tab,
// Backspace) is no key held with Alt but the Esc key typed just before it,
// or the two merged by a multiplexer: both keys. A lone ESC (ESC ESC, or one
// whose time is up) is the Esc key.
void add_escape_keys(const Token& token, std::vector<TerminalKey>& keys) {
  if (is_lone_escape(token)) {
    keys.push_back(kEscapeKey);
    return;
  }
  const auto byte = static_cast<std::uint8_t>(token.final_byte);
  if (byte < kSpace || byte == control::kDelete) {
    keys.push_back(kEscapeKey);
    keys.push_back(byte_key(byte));
  } else if (byte <= kTilde) {
    keys.push_back(TerminalKey::character(static_cast<char32_t>(byte), modifier::kAlt));
  }
}

std::optional<TerminalKey> sequence_token_key(const Token& token) {
  // ESC O and then another key: that was Alt-O.
  if (token.ending == Ending::kCutShort && token.kind == Kind::kSingleShift &&
      token.parameters.empty()) {
    return TerminalKey::character(kAltOLetter, modifier::kAlt);
  }
  if (token.ending != Ending::kComplete || !token.intermediates.empty()) return std::nullopt;
  return sequence_key(token.kind == Kind::kControlSequence, token.parameters, token.final_byte);
}

std::optional<TerminalKey> linux_console_key(char letter) {
  if (letter < kLinuxConsoleFirst || letter > kLinuxConsoleLast) return std::nullopt;
  return TerminalKey::named(function_key(1 + letter - kLinuxConsoleFirst));
}

bool starts_function_key_letter(const Token& token) {
  return token.kind == Kind::kControlSequence && token.ending == Ending::kComplete &&
         token.final_byte == kLinuxConsoleMark && token.parameters.empty() &&
         token.intermediates.empty();
}

}  // namespace

TerminalKeyParser::TerminalKeyParser() : tokenizer_(kKeyDialect) {}

std::vector<TerminalKey> TerminalKeyParser::feed(std::string_view bytes,
                                                 std::int64_t now_milliseconds) {
  std::vector<TerminalKey> keys;
  if (bytes.empty()) return keys;
  keys = expire(now_milliseconds);
  last_input_milliseconds_ = now_milliseconds;
  tokenizer_.feed(bytes);
  while (const std::optional<Token> token = tokenizer_.next()) {
    // An ESC that the next ESC cut short: the first of ESC ESC [ B, rxvt's
    // Alt with a key of a sequence, when the sequence follows within the
    // time of a sequence, however the reads cut it; an Esc key of its own
    // otherwise. What the next ESC begins tells which.
    if (is_lone_escape(*token)) {
      if (escape_before_next_) keys.push_back(kEscapeKey);
      escape_before_next_ = true;
      function_key_letter_next_ = false;  // an ESC is no function key's letter
      continue;
    }
    add_keys(*token, keys);
  }
  // A byte that begins a longer token is not the letter of a function key.
  if (!tokenizer_.between_tokens()) function_key_letter_next_ = false;
  return keys;
}

void TerminalKeyParser::add_keys(const Token& token, std::vector<TerminalKey>& keys) {
  if (std::exchange(escape_before_next_, false)) {
    const bool sequence = token.kind == Kind::kControlSequence || token.kind == Kind::kSingleShift;
    if (const std::optional<TerminalKey> key = sequence ? sequence_token_key(token) : std::nullopt;
        key && token.ending == Ending::kComplete) {
      TerminalKey with_alt = *key;
      with_alt.modifiers = static_cast<Modifiers>(with_alt.modifiers | modifier::kAlt);
      keys.push_back(with_alt);
      return;
    }
    keys.push_back(kEscapeKey);
  }
  if (function_key_letter_next_) {
    function_key_letter_next_ = false;
    // Any byte but a final one is read as itself.
    if (token.kind == Kind::kText && ecma48::is_final(token.text.front())) {
      if (auto key = linux_console_key(token.text.front())) keys.push_back(*key);
      add_text_keys(token.text.substr(1), keys);
      return;
    }
  }
  std::optional<TerminalKey> key;
  switch (token.kind) {
    case Kind::kText:
      add_text_keys(token.text, keys);
      return;
    case Kind::kControl:
      key = byte_key(static_cast<std::uint8_t>(token.text.front()));
      break;
    case Kind::kEscape:
      add_escape_keys(token, keys);
      return;
    case Kind::kControlSequence:
      if (const std::optional<MouseReport> report = sgr_mouse_report(token)) {
        add_mouse_input(*report, keys, clicks_);
        return;
      }
      [[fallthrough]];
    case Kind::kSingleShift:
      function_key_letter_next_ = starts_function_key_letter(token);
      key = sequence_token_key(token);
      break;
    case Kind::kControlString:
      break;  // none in this dialect
  }
  if (key) keys.push_back(*key);
}

bool TerminalKeyParser::pending() const {
  return function_key_letter_next_ || escape_before_next_ || !tokenizer_.pending().empty();
}

int TerminalKeyParser::timeout_milliseconds() const {
  const std::string_view bytes = tokenizer_.pending();
  const bool escape_alone = bytes == kLoneEscape || bytes == kEscapeO;
  return escape_alone ? kEscapeTimeoutMilliseconds : kSequenceTimeoutMilliseconds;
}

std::vector<TerminalKey> TerminalKeyParser::expire(std::int64_t now_milliseconds) {
  std::vector<TerminalKey> keys;
  const std::int64_t quiet = now_milliseconds - last_input_milliseconds_;
  if (!pending()) {
    // Bytes that come this much later belong to no earlier sequence, not
    // even to an over-long one whose rest is being skipped.
    if (quiet >= kSequenceTimeoutMilliseconds) tokenizer_.finish();
    return keys;
  }
  if (quiet < timeout_milliseconds()) return keys;
  // Cut short by the time: a lone ESC is the Esc key, ESC O is Alt-O.
  function_key_letter_next_ = false;
  if (const std::optional<Token> token = tokenizer_.finish()) add_keys(*token, keys);
  if (std::exchange(escape_before_next_, false)) keys.push_back(kEscapeKey);
  return keys;
}

std::optional<int> TerminalKeyParser::milliseconds_until_timeout(
    std::int64_t now_milliseconds) const {
  if (!pending()) return std::nullopt;
  const std::int64_t left = last_input_milliseconds_ + timeout_milliseconds() - now_milliseconds;
  return static_cast<int>(std::max<std::int64_t>(left, 0));
}

std::optional<Click> TerminalKeyParser::take_click() {
  if (clicks_.empty()) return std::nullopt;
  const Click click = clicks_.front();
  clicks_.erase(clicks_.begin());
  return click;
}

void TerminalKeyParser::clear() {
  clicks_.clear();
  function_key_letter_next_ = false;
  escape_before_next_ = false;
  tokenizer_.clear();
}

}  // namespace platform
