#include "platform/terminal/terminal_queries.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr char kEscape = '\x1b';
// DECRQM for autowrap, DSR for the cursor's place, DA for the attributes.
constexpr std::string_view kAskAutowrap = "\x1b[?7$p";
constexpr std::string_view kAskCursor = "\x1b[6n";
constexpr std::string_view kAskAttributes = "\x1b[c";
constexpr int kAutowrapMode = 7;
// DECRPM's states of a mode.
constexpr int kModeSet = 1;
constexpr int kModeReset = 2;
constexpr int kModePermanentlySet = 3;
constexpr int kModePermanentlyReset = 4;
// ▄, of ambiguous width, as the menus' and the viewer's frames use it.
constexpr std::uint8_t kProbeGlyph = 0xDC;
constexpr int kWideGlyphCells = 2;
// Bytes past this are not an answer, whatever follows.
constexpr std::size_t kLongestAnswer = 64;

bool is_parameter_byte(char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

// The numbers of an answer's parameters, between its introducer and final.
std::vector<int> numbers_in(std::string_view parameters) {
  std::vector<int> numbers;
  for (std::size_t at = 0; at <= parameters.size();) {
    const std::size_t end = std::min(parameters.find(';', at), parameters.size());
    int value = 0;
    std::from_chars(parameters.data() + at, parameters.data() + end, value);
    numbers.push_back(value);
    at = end + 1;
  }
  return numbers;
}

}  // namespace

std::string TerminalQueries::ask(bool probe_width, std::int64_t now_milliseconds) {
  waiting_ = true;
  probed_width_ = probe_width;
  deadline_ = now_milliseconds + kAnswerDeadlineMilliseconds;
  std::string out(kAskAutowrap);
  if (probe_width) {
    out += "\x1b[" + std::to_string(kProbeRow) + ';' + std::to_string(kProbeColumn) + 'H';
    out += cp437::to_utf8(kProbeGlyph);
    out += kAskCursor;
  }
  out += kAskAttributes;
  return out;
}

// ESC [, then ? for the private answers, parameters, and the final: R for
// the cursor's place (on the probe's row), $ y for a mode, c for the
// device's attributes.
TerminalQueries::Match TerminalQueries::match_answer(std::string_view bytes, std::size_t* length) {
  std::size_t at = 1;
  if (at == bytes.size()) return Match::kPartial;
  if (bytes[at++] != '[') return Match::kNone;
  if (at == bytes.size()) return Match::kPartial;
  const bool is_private = bytes[at] == '?';
  if (is_private) ++at;
  const std::size_t parameters = at;
  while (at < bytes.size() && is_parameter_byte(bytes[at])) {
    if (++at > kLongestAnswer) return Match::kNone;
  }
  if (at == bytes.size()) return Match::kPartial;
  const char final_byte = bytes[at];
  if (!is_private && final_byte == 'R') {
    const std::vector<int> place = numbers_in(bytes.substr(parameters, at - parameters));
    if (place.size() != 2 || place[0] != kProbeRow) return Match::kNone;
    *length = at + 1;
    return Match::kWhole;
  }
  if (is_private && final_byte == 'c') {
    *length = at + 1;
    return Match::kWhole;
  }
  if (is_private && final_byte == '$') {
    if (at + 1 == bytes.size()) return Match::kPartial;
    if (bytes[at + 1] != 'y') return Match::kNone;
    *length = at + 2;
    return Match::kWhole;
  }
  return Match::kNone;
}

// Answers count while they are awaited; a late one is only kept from the keys.
void TerminalQueries::note_answer(std::string_view answer) {
  if (!waiting_) return;
  const char final_byte = answer.back();
  const bool is_private = answer[2] == '?';
  const std::size_t first = is_private ? 3 : 2;
  const std::size_t finals = final_byte == 'y' ? 2 : 1;
  const std::vector<int> numbers = numbers_in(answer.substr(first, answer.size() - first - finals));
  if (final_byte == 'R' && probed_width_) {
    answers_.wide_ambiguous_glyphs = numbers[1] - kProbeColumn >= kWideGlyphCells;
  } else if (final_byte == 'y' && numbers.size() == 2 && numbers[0] == kAutowrapMode) {
    if (numbers[1] == kModeSet || numbers[1] == kModePermanentlySet) {
      answers_.autowrap_was_on = true;
    } else if (numbers[1] == kModeReset || numbers[1] == kModePermanentlyReset) {
      answers_.autowrap_was_on = false;
    }
  } else if (final_byte == 'c') {
    // Answered after every question before it: nothing more is awaited.
    waiting_ = false;
  }
}

std::string TerminalQueries::take_answers(std::string_view bytes) {
  std::string input = std::exchange(kept_, {});
  input += bytes;
  std::string keys;
  for (std::size_t at = 0; at < input.size();) {
    if (input[at] == kEscape) {
      std::size_t length = 0;
      const Match match = match_answer(std::string_view(input).substr(at), &length);
      if (match == Match::kWhole) {
        note_answer(std::string_view(input).substr(at, length));
        at += length;
        continue;
      }
      if (match == Match::kPartial && waiting_) {
        kept_ = input.substr(at);
        break;
      }
    }
    keys += input[at++];
  }
  return keys;
}

std::optional<int> TerminalQueries::milliseconds_until_deadline(
    std::int64_t now_milliseconds) const {
  if (!waiting_) return std::nullopt;
  return static_cast<int>(std::max<std::int64_t>(deadline_ - now_milliseconds, 0));
}

std::string TerminalQueries::stop_waiting() {
  waiting_ = false;
  return std::exchange(kept_, {});
}

}  // namespace platform
