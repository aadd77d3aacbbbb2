#include "platform/ecma48_tokenizer.h"

#include "platform/utf8.h"

namespace platform::ecma48 {
namespace {

constexpr char kDollar = '$';
constexpr std::string_view kEscapeByte(&control::kEscape, 1);
constexpr std::size_t kIntroducedAt = 2;  // the parameters' place after ESC [ or ESC O
// The bytes that end a control string, or may: BEL, and ESC of ESC \ (ST).
constexpr char kStringEndBytes[] = {control::kBell, control::kEscape};
constexpr std::string_view kStringEnds(kStringEndBytes, sizeof kStringEndBytes);

bool introduces_string(char byte) {
  return kStringIntroducers.find(byte) != std::string_view::npos;
}

bool is_escape_final(char byte) {
  return byte >= kFirstEscapeFinal && byte <= kLastFinal;
}

Token text_token(Kind kind, std::string_view text) {
  Token token;
  token.kind = kind;
  token.text = text;
  return token;
}

}  // namespace

Tokenizer::Tokenizer(const Dialect& dialect) : dialect_(dialect) {
  kept_.reserve(dialect.longest_sequence);
}

void Tokenizer::feed(std::string_view bytes) {
  input_ = bytes;
  at_ = 0;
  start_ = 0;
}

std::optional<Token> Tokenizer::next() {
  while (at_ < input_.size()) {
    const char byte = input_[at_];
    std::optional<Token> token;
    switch (state_) {
      case State::kGround:
        token = ground();
        break;
      case State::kCharacter:
        token = in_character(byte);
        break;
      case State::kEscape:
        token = after_escape(byte);
        break;
      case State::kSequence:
        token = in_sequence();
        break;
      case State::kString:
        token = in_string();
        break;
      case State::kStringEscape:
        token = after_string_escape(byte);
        break;
    }
    if (token) return token;
  }
  return std::nullopt;
}

std::optional<Token> Tokenizer::finish() {
  std::optional<Token> token;
  switch (state_) {
    case State::kGround:
      break;
    case State::kCharacter:
      token = end_text();
      break;
    case State::kEscape:
      token = end_escape(Ending::kCutShort, 0);
      break;
    case State::kSequence:
      token = end_sequence(Ending::kCutShort, 0);
      break;
    case State::kString:
    case State::kStringEscape:
      token = end_string(Ending::kCutShort);
      break;
  }
  input_ = {};
  at_ = 0;
  return token;
}

void Tokenizer::clear() {
  input_ = {};
  at_ = 0;
  start_ = 0;
  token_start_ = 0;
  state_ = State::kGround;
  kept_.clear();
}

// Text runs up to a control or the end of the bytes fed; a character cut
// by that end waits for the rest of its bytes.
std::optional<Token> Tokenizer::ground() {
  const char byte = input_[at_];
  const std::size_t start = at_;
  if (byte == control::kEscape) {
    begin(State::kEscape, kEscapeByte, at_++);
    return std::nullopt;
  }
  if (is_c0_control(byte)) {
    token_start_ = start;
    return text_token(Kind::kControl, input_.substr(at_++, 1));
  }
  while (at_ < input_.size() && !is_c0_control(input_[at_])) ++at_;
  std::string_view run = input_.substr(start, at_ - start);
  if (at_ == input_.size()) {
    const std::size_t unfinished = utf8::unfinished_length(run);
    if (unfinished > 0) {
      begin(State::kCharacter, run.substr(run.size() - unfinished), at_ - unfinished);
      run.remove_suffix(unfinished);
    }
  }
  if (run.empty()) return std::nullopt;
  token_start_ = start;
  return text_token(Kind::kText, run);
}

std::optional<Token> Tokenizer::in_character(char byte) {
  if (is_c0_control(byte)) return end_text();
  kept_ += byte;
  switch (utf8::decode(kept_).status) {
    case utf8::Status::kIncomplete:
      ++at_;
      return std::nullopt;
    case utf8::Status::kComplete:
      ++at_;
      return end_text();
    case utf8::Status::kInvalid:
      break;
  }
  kept_.pop_back();  // no part of the character: read again
  return end_text();
}

std::optional<Token> Tokenizer::after_escape(char byte) {
  if (byte == control::kEscape) {
    const Token lone = end_escape(Ending::kCutShort, 0);
    begin(State::kEscape, kEscapeByte, at_++);
    return lone;
  }
  if (byte == kControlSequenceIntroducer) {
    ++at_;
    begin_sequence(Kind::kControlSequence, kIntroducedAt);
    kept_ += byte;
    return std::nullopt;
  }
  if (byte == kSingleShiftThree && dialect_.single_shift_sequences) {
    ++at_;
    begin_sequence(Kind::kSingleShift, kIntroducedAt);
    kept_ += byte;
    return std::nullopt;
  }
  if (dialect_.escapes == Escapes::kAltPrefix) {
    ++at_;
    return end_escape(Ending::kComplete, byte);
  }
  if (introduces_string(byte)) {
    ++at_;
    kept_ += byte;
    state_ = State::kString;
    return std::nullopt;
  }
  if (is_intermediate(byte)) {
    begin_sequence(Kind::kEscape, kEscapeByte.size());  // the byte comes next as its first
    return std::nullopt;
  }
  if (is_escape_final(byte)) {
    ++at_;
    return end_escape(Ending::kComplete, byte);
  }
  return end_escape(Ending::kCutShort, 0);  // the byte is read again
}

// The sequence's bytes up to the one that ends it, or to the end of the
// bytes fed.
std::optional<Token> Tokenizer::in_sequence() {
  const bool skip_out_of_place = dialect_.out_of_place == OutOfPlace::kSkippedWithIt;
  for (; at_ < input_.size(); ++at_) {
    const char byte = input_[at_];
    if (byte == control::kEscape) return end_sequence(Ending::kCutShort, 0);
    switch (role_of(byte)) {
      case Role::kParameter:
        break;
      case Role::kIntermediate:
        if (!in_intermediates_) intermediates_at_ = kept_.size();
        in_intermediates_ = true;
        break;
      case Role::kFinal:
        ++at_;
        return end_sequence(malformed_ ? Ending::kMalformed : Ending::kComplete, byte);
      case Role::kOutOfOrder:
        if (!skip_out_of_place) return end_sequence(Ending::kCutShort, 0);
        malformed_ = true;
        break;
      case Role::kOutside:
        if (skip_out_of_place) ++at_;
        return end_sequence(Ending::kCutShort, 0);
    }
    keep(byte);
  }
  return std::nullopt;
}

// A string's content is skipped up to BEL, or to an ESC that may end it.
std::optional<Token> Tokenizer::in_string() {
  const std::size_t end = input_.find_first_of(kStringEnds, at_);
  if (end == std::string_view::npos) {
    at_ = input_.size();
    return std::nullopt;
  }
  at_ = end + 1;
  if (input_[end] == control::kBell) return end_string(Ending::kComplete);
  state_ = State::kStringEscape;
  return std::nullopt;
}

std::optional<Token> Tokenizer::after_string_escape(char byte) {
  if (byte == kStringTerminator) {
    ++at_;
    return end_string(Ending::kComplete);
  }
  // The ESC begins the next sequence, whose byte this is.
  const Token cut = end_string(Ending::kCutShort);
  begin(State::kEscape, kEscapeByte, at_ - 1);
  return cut;
}

void Tokenizer::begin(State state, std::string_view kept, std::size_t start) {
  state_ = state;
  kept_.assign(kept);
  start_ = start;
}

void Tokenizer::begin_sequence(Kind kind, std::size_t parameters_at) {
  state_ = State::kSequence;
  kind_ = kind;
  parameters_at_ = parameters_at;
  intermediates_at_ = 0;
  in_intermediates_ = false;
  malformed_ = false;
  over_long_ = false;
}

Tokenizer::Role Tokenizer::role_of(char byte) const {
  if (kind_ == Kind::kEscape) {
    if (is_intermediate(byte)) return Role::kIntermediate;
    return is_escape_final(byte) ? Role::kFinal : Role::kOutside;
  }
  const bool csi = kind_ == Kind::kControlSequence;
  if (csi && byte == kDollar && dialect_.dollar_ends_control_sequence) return Role::kFinal;
  if (is_parameter(byte)) return in_intermediates_ ? Role::kOutOfOrder : Role::kParameter;
  if (csi && is_intermediate(byte)) return Role::kIntermediate;
  return is_final(byte) ? Role::kFinal : Role::kOutside;
}

// Past the longest, the sequence's bytes are no longer kept: the rest of it
// is skipped as it comes.
void Tokenizer::keep(char byte) {
  if (over_long_) return;
  if (kept_.size() >= dialect_.longest_sequence) {
    over_long_ = true;
    kept_.clear();
    return;
  }
  kept_ += byte;
}

Token Tokenizer::end_text() {
  hand_over();
  return text_token(Kind::kText, ended_);
}

Token Tokenizer::end_escape(Ending ending, char final_byte) {
  hand_over();
  Token token;
  token.kind = Kind::kEscape;
  token.ending = ending;
  token.final_byte = final_byte;
  return token;
}

Token Tokenizer::end_sequence(Ending ending, char final_byte) {
  hand_over();
  Token token;
  token.kind = kind_;
  token.ending = over_long_ ? Ending::kOverLong : ending;
  token.final_byte = ending == Ending::kCutShort ? 0 : final_byte;
  if (over_long_) return token;
  const std::string_view kept = ended_;
  const std::size_t end = kept.size();
  const std::size_t intermediates_at = in_intermediates_ ? intermediates_at_ : end;
  if (kind_ != Kind::kEscape) {
    token.introducer = kept[1];
    token.parameters = kept.substr(parameters_at_, intermediates_at - parameters_at_);
  }
  token.intermediates = kept.substr(intermediates_at, end - intermediates_at);
  return token;
}

Token Tokenizer::end_string(Ending ending) {
  hand_over();
  Token token;
  token.kind = Kind::kControlString;
  token.ending = ending;
  token.introducer = ended_[1];
  return token;
}

void Tokenizer::hand_over() {
  ended_.swap(kept_);
  kept_.clear();
  state_ = State::kGround;
  token_start_ = start_;
}

}  // namespace platform::ecma48
