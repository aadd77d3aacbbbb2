// Cuts bytes into the tokens of ECMA-48: text, C0 controls, escape sequences,
// control sequences (CSI), single shifts (SS3) and control strings. No I/O
// and no meanings here: bytes go in as they come, however a sequence is split
// over them, and tokens come out. What a token does is its reader's business
// (a key for the terminal's input, a cursor move for ANSI art).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/control_characters.h"

namespace platform::ecma48 {

// The bytes of a sequence after its introducer: parameters, then
// intermediates, then the final byte that ends it.
inline constexpr char kFirstIntermediate = 0x20;
inline constexpr char kLastIntermediate = 0x2F;
inline constexpr char kFirstParameter = 0x30;
inline constexpr char kLastParameter = 0x3F;
inline constexpr char kFirstFinal = 0x40;
inline constexpr char kLastFinal = 0x7E;
// An escape sequence may end in a parameter byte too (Fp, for private use).
inline constexpr char kFirstEscapeFinal = kFirstParameter;
// Parameters that begin with one of < = > ? are for private use.
inline constexpr char kFirstPrivateMarker = 0x3C;

// The bytes after ESC that introduce a sequence of more bytes.
inline constexpr char kControlSequenceIntroducer = '[';
inline constexpr char kSingleShiftThree = 'O';
inline constexpr std::string_view kStringIntroducers = "]P_^X";  // OSC, DCS, APC, PM, SOS
// ESC and this byte are the string terminator (ST).
inline constexpr char kStringTerminator = '\\';

constexpr bool is_c0_control(char byte) {
  return static_cast<std::uint8_t>(byte) < static_cast<std::uint8_t>(kFirstIntermediate);
}
constexpr bool is_intermediate(char byte) {
  return byte >= kFirstIntermediate && byte <= kLastIntermediate;
}
constexpr bool is_parameter(char byte) {
  return byte >= kFirstParameter && byte <= kLastParameter;
}
constexpr bool is_final(char byte) {
  return byte >= kFirstFinal && byte <= kLastFinal;
}
// The private-use mark that the parameters begin with, or 0.
constexpr char private_marker(std::string_view parameters) {
  if (parameters.empty()) return 0;
  const char first = parameters.front();
  return first >= kFirstPrivateMarker && first <= kLastParameter ? first : 0;
}

enum class Kind : std::uint8_t {
  kText,             // bytes of no sequence: printable ASCII, DEL and all from 0x80 up
  kControl,          // one C0 control other than ESC
  kEscape,           // ESC, intermediates and a final byte (nF, Fp, Fe, Fs)
  kControlSequence,  // ESC [, parameters, intermediates and a final byte
  kSingleShift,      // ESC O, parameters and a final byte, in a dialect that has them
  kControlString,    // OSC, DCS, APC, PM or SOS, up to BEL or ST (its content is not kept)
};

enum class Ending : std::uint8_t {
  kComplete,   // as the grammar has it
  kCutShort,   // by a byte that cannot come next, or at the end of the input
  kMalformed,  // its bytes out of order: the rest was skipped up to its final byte
  kOverLong,   // past the dialect's longest: the rest was skipped up to its end
};

struct Token {
  Kind kind = Kind::kText;
  Ending ending = Ending::kComplete;
  // kText and kControl: the bytes. A UTF-8 character is never split over two
  // text tokens, unless a byte that is not text cuts it short.
  std::string_view text;
  // The byte after ESC of a control sequence, single shift or control string.
  char introducer = 0;
  // Unless the sequence is over-long: the parameter bytes before the first
  // intermediate byte (a control sequence's or a single shift's), and the
  // bytes from there up to the final byte.
  std::string_view parameters;
  std::string_view intermediates;
  // The byte that ended the sequence; 0 when it was cut short, and after an
  // ESC that nothing of a sequence followed (kEscape cut short: a lone ESC).
  char final_byte = 0;

  bool operator==(const Token&) const = default;
};

// How ESC and the byte after it are read, unless they begin CSI or SS3.
enum class Escapes : std::uint8_t {
  // Escape sequences as the standard has them, and control strings. A byte
  // after ESC that can begin neither leaves the ESC on its own and is read
  // again.
  kStandard,
  // ESC and any one byte after it are an escape sequence, its final byte:
  // what terminals send for a key held with Alt. ESC ESC is a lone ESC and
  // the start of the next.
  kAltPrefix,
};

// What a byte that cannot come next does to a sequence already begun. An
// ESC always cuts the sequence short and begins the next.
enum class OutOfPlace : std::uint8_t {
  // It cuts the sequence short and is read again.
  kEndsIt,
  // Parameter bytes after intermediates make the sequence malformed and it
  // goes on to its final byte; any other byte cuts it short and goes with it.
  kSkippedWithIt,
};

struct Dialect {
  Escapes escapes = Escapes::kStandard;
  OutOfPlace out_of_place = OutOfPlace::kEndsIt;
  // SS3 takes parameters and a final byte, as in the keys of xterm (ESC O 5 A).
  bool single_shift_sequences = false;
  // '$', an intermediate byte, ends a control sequence as rxvt's shifted keys do.
  bool dollar_ends_control_sequence = false;
  // The most bytes a sequence may have before its final byte, ESC included:
  // what the tokenizer keeps of one is bounded by it.
  std::size_t longest_sequence = 0;
};

class Tokenizer {
 public:
  explicit Tokenizer(const Dialect& dialect);

  // The next bytes, to be read with next(); they must stay as they are until
  // it returns nothing, and the bytes before must have been read.
  void feed(std::string_view bytes);
  // The next token of the bytes fed: nothing when every byte is read but an
  // unfinished token, which the next bytes continue. A token's views stay
  // valid until the next call.
  std::optional<Token> next();
  // The end of the input, once every token is read: the unfinished token, cut
  // short (an over-long sequence ends as over-long); nothing is pending then.
  std::optional<Token> finish();

  // The kept bytes of the unfinished token, ESC included: empty when there is
  // none, and while the rest of an over-long sequence is skipped.
  std::string_view pending() const { return kept_; }
  // True when the bytes fed so far end with a whole token.
  bool between_tokens() const { return state_ == State::kGround; }
  // Where the token last returned begins in the bytes last fed; 0 for one
  // begun in bytes fed before them.
  std::size_t token_start() const { return token_start_; }

  // Forgets the unfinished token and the bytes fed.
  void clear();

 private:
  enum class State : std::uint8_t {
    kGround,
    kCharacter,  // in a UTF-8 character split between feeds
    kEscape,     // after ESC
    kSequence,   // in an escape sequence with intermediates, a CSI or an SS3
    kString,
    kStringEscape,  // after an ESC in a control string
  };
  enum class Role : std::uint8_t { kParameter, kIntermediate, kFinal, kOutOfOrder, kOutside };

  std::optional<Token> ground();
  std::optional<Token> in_character(char byte);
  std::optional<Token> after_escape(char byte);
  std::optional<Token> in_sequence();
  std::optional<Token> in_string();
  std::optional<Token> after_string_escape(char byte);

  // A token whose kept bytes so far are `kept`, begun at `start` of the
  // bytes fed.
  void begin(State state, std::string_view kept, std::size_t start);
  void begin_sequence(Kind kind, std::size_t parameters_at);
  Role role_of(char byte) const;
  void keep(char byte);
  // Each ends the unfinished token: it returns to the ground state.
  Token end_text();
  Token end_escape(Ending ending, char final_byte);
  Token end_sequence(Ending ending, char final_byte);
  Token end_string(Ending ending);
  // Moves the kept bytes to the ended token's, which its views show.
  void hand_over();

  Dialect dialect_;
  std::string_view input_;
  std::size_t at_ = 0;
  std::size_t start_ = 0;        // where the unfinished token begins
  std::size_t token_start_ = 0;  // where the token last returned begins
  State state_ = State::kGround;
  std::string kept_;   // the unfinished token's bytes
  std::string ended_;  // those of the token last ended

  // The sequence being read.
  Kind kind_ = Kind::kEscape;
  std::size_t parameters_at_ = 0;
  std::size_t intermediates_at_ = 0;
  bool in_intermediates_ = false;
  bool malformed_ = false;
  bool over_long_ = false;
};

}  // namespace platform::ecma48
