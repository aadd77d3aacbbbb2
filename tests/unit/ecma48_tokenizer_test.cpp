#include "platform/ecma48_tokenizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "case_names.h"
#include "platform/utf8.h"

namespace {

using platform::ecma48::Dialect;
using platform::ecma48::Ending;
using platform::ecma48::Escapes;
using platform::ecma48::Kind;
using platform::ecma48::OutOfPlace;
using platform::ecma48::Token;
using platform::ecma48::Tokenizer;

// Art's way: the standard's escape sequences, an out-of-place byte skipped.
constexpr Dialect kStandard{.escapes = Escapes::kStandard,
                            .out_of_place = OutOfPlace::kEndsIt,
                            .single_shift_sequences = false,
                            .dollar_ends_control_sequence = false,
                            .longest_sequence = 64};
constexpr Dialect kSkipping{.escapes = Escapes::kStandard,
                            .out_of_place = OutOfPlace::kSkippedWithIt,
                            .single_shift_sequences = false,
                            .dollar_ends_control_sequence = false,
                            .longest_sequence = 64};
// The terminal's keys' way.
constexpr Dialect kKeys{.escapes = Escapes::kAltPrefix,
                        .out_of_place = OutOfPlace::kEndsIt,
                        .single_shift_sequences = true,
                        .dollar_ends_control_sequence = true,
                        .longest_sequence = 64};

std::string shown(std::string_view bytes) {
  std::string out;
  for (char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value > 0x20 && value < 0x7F) {
      out += byte;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", value);
      out += hex;
    }
  }
  return out;
}

// A token as the cases write it: its kind, its bytes and how it ended.
std::string described(const Token& token) {
  std::string out;
  switch (token.kind) {
    case Kind::kText:
      return "text " + shown(token.text);
    case Kind::kControl:
      return "C0 " + shown(token.text);
    case Kind::kEscape:
      out = "ESC";
      break;
    case Kind::kControlSequence:
      out = "CSI";
      break;
    case Kind::kSingleShift:
      out = "SS3";
      break;
    case Kind::kControlString:
      out = "string " + std::string(1, token.introducer);
      break;
  }
  if (!token.parameters.empty()) out += " " + shown(token.parameters);
  if (!token.intermediates.empty()) out += " " + shown(token.intermediates);
  if (token.final_byte != 0) out += " " + shown(std::string_view(&token.final_byte, 1));
  switch (token.ending) {
    case Ending::kComplete:
      break;
    case Ending::kCutShort:
      out += " cut";
      break;
    case Ending::kMalformed:
      out += " malformed";
      break;
    case Ending::kOverLong:
      out += " over-long";
      break;
  }
  return out;
}

// Text tokens end where a feed ends; the cases join them as one.
void add(std::vector<std::string>& tokens, const Token& token) {
  const std::string line = described(token);
  if (token.kind == Kind::kText && !tokens.empty() && tokens.back().rfind("text ", 0) == 0) {
    tokens.back() += line.substr(5);
  } else {
    tokens.push_back(line);
  }
}

// The bytes fed in the pieces given, then the end of the input.
std::vector<std::string> tokens_of(const Dialect& dialect, const std::vector<std::string>& pieces) {
  Tokenizer tokenizer(dialect);
  std::vector<std::string> tokens;
  for (const std::string& piece : pieces) {
    tokenizer.feed(piece);
    while (const auto token = tokenizer.next()) add(tokens, *token);
  }
  if (const auto token = tokenizer.finish()) add(tokens, *token);
  EXPECT_TRUE(tokenizer.pending().empty());
  EXPECT_TRUE(tokenizer.between_tokens());
  return tokens;
}

struct Case {
  const char* name;
  Dialect dialect;
  std::string bytes;
  std::vector<std::string> tokens;
};

class TokenizerTable : public ::testing::TestWithParam<Case> {};

TEST_P(TokenizerTable, InOneFeed) {
  EXPECT_EQ(tokens_of(GetParam().dialect, {GetParam().bytes}), GetParam().tokens);
}

TEST_P(TokenizerTable, ByteByByte) {
  std::vector<std::string> pieces;
  for (char byte : GetParam().bytes) pieces.emplace_back(1, byte);
  EXPECT_EQ(tokens_of(GetParam().dialect, pieces), GetParam().tokens);
}

TEST_P(TokenizerTable, SplitInTwoFeeds) {
  const std::string& bytes = GetParam().bytes;
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    EXPECT_EQ(tokens_of(GetParam().dialect, {bytes.substr(0, cut), bytes.substr(cut)}),
              GetParam().tokens)
        << "cut at " << cut;
  }
}

// In one feed, each token begins after the one before it, a text or a control
// with its bytes, a sequence or string with its ESC.
TEST_P(TokenizerTable, TokensBeginWhereTheirBytesDo) {
  const std::string& bytes = GetParam().bytes;
  Tokenizer tokenizer(GetParam().dialect);
  tokenizer.feed(bytes);
  std::vector<Token> tokens;
  std::vector<std::size_t> starts;
  while (const auto token = tokenizer.next()) {
    tokens.push_back(*token);
    starts.push_back(tokenizer.token_start());
  }
  // What finish gives was begun in these bytes too; its views last till the next call.
  const std::optional<Token> last = tokenizer.finish();
  if (last) {
    tokens.push_back(*last);
    starts.push_back(tokenizer.token_start());
  }
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    SCOPED_TRACE(described(tokens[k]));
    if (k > 0) {
      EXPECT_GT(starts[k], starts[k - 1]);
    } else {
      EXPECT_EQ(starts[k], 0u);
    }
    ASSERT_LT(starts[k], bytes.size());
    const Kind kind = tokens[k].kind;
    if (kind == Kind::kText || kind == Kind::kControl) {
      if (k + 1 < tokens.size() || !last) {
        EXPECT_EQ(bytes.substr(starts[k], tokens[k].text.size()), tokens[k].text);
      }
    } else {
      EXPECT_EQ(bytes[starts[k]], '\x1b');
    }
  }
}

const auto kName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    StandardForms, TokenizerTable,
    ::testing::Values(
        Case{"Text", kStandard, "ab~", {"text ab~"}},
        Case{"DeleteAndHighBytesAreText", kStandard, "\x7f\xe4\xc3\xa4", {"text <7F><E4><C3><A4>"}},
        Case{"ControlsAlone",
             kStandard,
             "a\r\nb\x07",
             {"text a", "C0 <0D>", "C0 <0A>", "text b", "C0 <07>"}},
        Case{"NulIsAControl", kStandard, std::string(1, '\0'), {"C0 <00>"}},
        Case{"Fs",
             kStandard,
             "\x1b"
             "c",
             {"ESC c"}},
        Case{"Fe", kStandard, "\x1bMx", {"ESC M", "text x"}},
        Case{"Fp",
             kStandard,
             "\x1b"
             "7",
             {"ESC 7"}},
        Case{"NfDesignation", kStandard, "\x1b(Bx", {"ESC ( B", "text x"}},
        Case{"NfTwoIntermediates", kStandard, "\x1b$)A", {"ESC $) A"}},
        Case{"NfEndsInParameterByte", kStandard, "\x1b#8", {"ESC # 8"}},
        Case{"Csi", kStandard, "\x1b[1;5H", {"CSI 1;5 H"}},
        Case{"CsiWithoutParameters", kStandard, "\x1b[m", {"CSI m"}},
        Case{"CsiPrivate", kStandard, "\x1b[?25l", {"CSI ?25 l"}},
        Case{"CsiSubParameters", kStandard, "\x1b[38:2::1:2:3m", {"CSI 38:2::1:2:3 m"}},
        Case{"CsiIntermediates", kStandard, "\x1b[2 q", {"CSI 2 <20> q"}},
        Case{"CsiFinalTilde", kStandard, "\x1b[5~", {"CSI 5 ~"}},
        Case{"DollarIsAnIntermediate", kStandard, "\x1b[3$x", {"CSI 3 $ x"}},
        Case{"Ss3IsAnEscapeSequence", kStandard, "\x1bOP", {"ESC O", "text P"}},
        Case{"OscToBell", kStandard, "\x1b]0;title\x07x", {"string ]", "text x"}},
        Case{"OscToSt", kStandard, "\x1b]8;;http://a/\x1b\\y", {"string ]", "text y"}},
        Case{"Dcs", kStandard, "\x1bP1$r\x1b\\", {"string P"}},
        Case{"Apc", kStandard, "\x1b_x\x1b\\", {"string _"}},
        Case{"Pm", kStandard, "\x1b^x\x07", {"string ^"}},
        Case{"Sos", kStandard, "\x1bXx\x07", {"string X"}},
        Case{"StringHoldsControlsAndHighBytes", kStandard, "\x1b]a\r\xc3\x1b\\", {"string ]"}},
        Case{"StAloneIsAnEscapeSequence", kStandard, "\x1b\\", {"ESC \\"}}),
    kName);

INSTANTIATE_TEST_SUITE_P(
    CutShort, TokenizerTable,
    ::testing::Values(
        Case{"LoneEscapeAtTheEnd", kStandard, "x\x1b", {"text x", "ESC cut"}},
        Case{"EscapeEscape", kStandard, "\x1b\x1b[A", {"ESC cut", "CSI A"}},
        Case{"EscapeThenControlLeavesTheControl", kStandard, "\x1b\r", {"ESC cut", "C0 <0D>"}},
        Case{"EscapeThenDelete", kStandard, "\x1b\x7f", {"ESC cut", "text <7F>"}},
        Case{"EscapeThenHighByte", kSkipping, "\x1b\xc3\xa4", {"ESC cut", "text <C3><A4>"}},
        Case{"CsiAtTheEnd", kStandard, "\x1b[12;", {"CSI 12; cut"}},
        Case{"CsiCutByEscape", kSkipping, "\x1b[1\x1b[2C", {"CSI 1 cut", "CSI 2 C"}},
        Case{"CsiCutByControl", kStandard, "\x1b[1\rx", {"CSI 1 cut", "C0 <0D>", "text x"}},
        Case{"CsiTakesTheControl", kSkipping, "\x1b[1\rx", {"CSI 1 cut", "text x"}},
        Case{"CsiTakesOneHighByte", kSkipping, "\x1b[1\xc3\xa4", {"CSI 1 cut", "text <A4>"}},
        Case{
            "ParameterAfterIntermediateEndsIt", kStandard, "\x1b[ 1m", {"CSI <20> cut", "text 1m"}},
        Case{"ParameterAfterIntermediateSkipped",
             kSkipping,
             "\x1b[ 1mx",
             {"CSI <20>1 m malformed", "text x"}},
        Case{"NfCutByControl", kStandard, "\x1b(\r", {"ESC ( cut", "C0 <0D>"}},
        Case{"NfTakesTheControl", kSkipping, "\x1b(\rx", {"ESC ( cut", "text x"}},
        Case{"NfCutByEscape",
             kSkipping,
             "\x1b(\x1b"
             "7",
             {"ESC ( cut", "ESC 7"}},
        Case{"StringAtTheEnd", kStandard, "\x1b]title", {"string ] cut"}},
        Case{"StringCutByEscape", kStandard, "\x1b]ab\x1b[1m", {"string ] cut", "CSI 1 m"}},
        Case{"StringCutByEscapeEscape",
             kStandard,
             "\x1b]a\x1b\x1b"
             "8",
             {"string ] cut", "ESC cut", "ESC 8"}},
        Case{"StringEscapeAtTheEnd", kStandard, "\x1bPa\x1b", {"string P cut"}},
        Case{"CharacterAtTheEnd", kStandard, "a\xe2\x82", {"text a<E2><82>"}},
        Case{"CharacterCutByControl", kStandard, "\xc3\r", {"text <C3>", "C0 <0D>"}},
        Case{"CharacterCutByEscape",
             kStandard,
             "\xe2\x82\x1b"
             "7",
             {"text <E2><82>", "ESC 7"}}),
    kName);

INSTANTIATE_TEST_SUITE_P(
    AltPrefix, TokenizerTable,
    ::testing::Values(Case{"EscapeAndALetter", kKeys, "\x1bx", {"ESC x"}},
                      Case{"EscapeAndAnIntermediate", kKeys, "\x1b#8", {"ESC #", "text 8"}},
                      Case{"EscapeAndAStringIntroducer", kKeys, "\x1b]x", {"ESC ]", "text x"}},
                      Case{"EscapeAndAControl", kKeys, "\x1b\x01", {"ESC <01>"}},
                      Case{"EscapeAndAHighByte", kKeys, "\x1b\xc3\xa4", {"ESC <C3>", "text <A4>"}},
                      Case{"EscapeEscape", kKeys, "\x1b\x1b", {"ESC cut", "ESC cut"}},
                      Case{"SingleShiftSequence", kKeys, "\x1bO5A", {"SS3 5 A"}},
                      Case{"SingleShiftNoIntermediates",
                           kKeys,
                           "\x1bO \x1bOP",
                           {"SS3 cut", "text <20>", "SS3 P"}},
                      Case{"DollarEndsAControlSequence", kKeys, "\x1b[3$x", {"CSI 3 $", "text x"}},
                      Case{"DollarAfterIntermediates", kKeys, "\x1b[ $", {"CSI <20> $"}},
                      Case{"DollarEndsNoSingleShift", kKeys, "\x1bO$", {"SS3 cut", "text $"}},
                      Case{"BracketIsAFinalByte", kKeys, "\x1b[[A", {"CSI [", "text A"}}),
    kName);

// Past the dialect's longest, a sequence is skipped to its end and no more
// of it is kept, however long hostile input makes it.
constexpr Dialect kShort{.escapes = Escapes::kStandard,
                         .out_of_place = OutOfPlace::kEndsIt,
                         .single_shift_sequences = true,
                         .dollar_ends_control_sequence = false,
                         .longest_sequence = 8};
constexpr Dialect kShortSkipping{.escapes = Escapes::kStandard,
                                 .out_of_place = OutOfPlace::kSkippedWithIt,
                                 .single_shift_sequences = false,
                                 .dollar_ends_control_sequence = false,
                                 .longest_sequence = 8};
INSTANTIATE_TEST_SUITE_P(
    Bounds, TokenizerTable,
    ::testing::Values(
        Case{"LongestKept", kShort, "\x1b[1;2;3;m", {"CSI 1;2;3; m"}},
        Case{"OneByteLonger", kShort, "\x1b[1;2;3;4mx", {"CSI m over-long", "text x"}},
        Case{"ManyParameters",
             kShort,
             "\x1b[" + std::string(300, ';') + "Hx",
             {"CSI H over-long", "text x"}},
        Case{"LongParameter",
             kShort,
             "\x1b[" + std::string(300, '9') + "Cx",
             {"CSI C over-long", "text x"}},
        Case{"LongIntermediates",
             kShort,
             "\x1b[" + std::string(300, ' ') + "qx",
             {"CSI q over-long", "text x"}},
        Case{"LongSingleShift", kShort, "\x1bO" + std::string(300, '1') + "P", {"SS3 P over-long"}},
        Case{"LongNf", kShort, "\x1b" + std::string(300, '(') + "B", {"ESC B over-long"}},
        Case{"OverLongCutByControl",
             kShort,
             "\x1b[" + std::string(40, '1') + "\r",
             {"CSI over-long", "C0 <0D>"}},
        Case{"OverLongTakesTheControl",
             kShortSkipping,
             "\x1b[" + std::string(40, '1') + "\rx",
             {"CSI over-long", "text x"}},
        Case{"OverLongParameterAfterIntermediates",
             kShort,
             "\x1b[" + std::string(40, ' ') + "1",
             {"CSI over-long", "text 1"}},
        Case{"OverLongMalformedToItsEnd",
             kShortSkipping,
             "\x1b[" + std::string(40, ' ') + "1mx",
             {"CSI m over-long", "text x"}},
        Case{"OverLongCutByEscape",
             kShortSkipping,
             "\x1b[" + std::string(40, '1') + "\x1b[m",
             {"CSI over-long", "CSI m"}},
        Case{"OverLongAtTheEnd", kShort, "\x1b[" + std::string(40, '1'), {"CSI over-long"}},
        Case{"StringsAreNotBounded",
             kShort,
             "\x1b]" + std::string(300, 'a') + "\x07x",
             {"string ]", "text x"}}),
    kName);

TEST(TokenizerParameters, PrivateMarkerIsTheFirstOfLessToQuestion) {
  using platform::ecma48::private_marker;
  EXPECT_EQ(private_marker(""), 0);
  EXPECT_EQ(private_marker("1;2"), 0);
  EXPECT_EQ(private_marker(";2"), 0);
  EXPECT_EQ(private_marker("<0"), '<');
  EXPECT_EQ(private_marker("=1"), '=');
  EXPECT_EQ(private_marker(">"), '>');
  EXPECT_EQ(private_marker("?25"), '?');
  EXPECT_EQ(private_marker("1?"), 0);
}

// What a caller with a clock (the key parser) asks between feeds.
TEST(TokenizerPending, KeepsTheUnfinishedTokensBytes) {
  Tokenizer tokenizer(kShort);
  const auto pending_after = [&](std::string_view bytes) {
    tokenizer.feed(bytes);
    while (tokenizer.next()) {
    }
    return std::string(tokenizer.pending());
  };
  EXPECT_EQ(pending_after("\x1b"), "\x1b");
  EXPECT_EQ(pending_after("[1;"), "\x1b[1;");
  EXPECT_FALSE(tokenizer.between_tokens());
  EXPECT_EQ(pending_after("5A"), "");
  EXPECT_TRUE(tokenizer.between_tokens());
  EXPECT_EQ(pending_after("a\xe0\xa0"), "\xe0\xa0");  // may still become a character
  EXPECT_EQ(pending_after("\x80"), "");
  EXPECT_EQ(pending_after("\xe0\x80"), "");  // never will
  EXPECT_EQ(pending_after("\x1bO"), "\x1bO");
  // Skipping the rest of an over-long sequence keeps nothing, but it is no
  // place between tokens.
  EXPECT_EQ(pending_after("\x1b[" + std::string(100, '1')), "");
  EXPECT_FALSE(tokenizer.between_tokens());
  tokenizer.clear();
  EXPECT_TRUE(tokenizer.between_tokens());
  EXPECT_EQ(pending_after("1"), "");
  EXPECT_EQ(tokenizer.finish(), std::nullopt);
}

TEST(TokenizerPending, KeptBytesStayBoundedOnEndlessInput) {
  for (const std::string& endless :
       {std::string("\x1b["), std::string("\x1b]"), std::string("\x1b("), std::string("\x1bO")}) {
    Tokenizer tokenizer(kShort);
    tokenizer.feed(endless);
    while (tokenizer.next()) {
    }
    const std::string filler(4096, endless == "\x1b(" ? ' ' : '1');
    for (int k = 0; k < 256; ++k) {
      tokenizer.feed(filler);
      EXPECT_EQ(tokenizer.next(), std::nullopt);
      ASSERT_LE(tokenizer.pending().size(), kShort.longest_sequence) << shown(endless);
    }
  }
}

// However the feeds cut a valid UTF-8 character, it comes in one token.
TEST(TokenizerText, CharactersComeWholeOverFeeds) {
  const std::string text = "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80z";
  Tokenizer tokenizer(kStandard);
  std::string joined;
  for (char byte : text) {
    tokenizer.feed(std::string_view(&byte, 1));
    while (const auto token = tokenizer.next()) {
      EXPECT_TRUE(platform::utf8::is_valid(token->text)) << shown(token->text);
      joined += token->text;
    }
  }
  EXPECT_EQ(tokenizer.finish(), std::nullopt);
  EXPECT_EQ(joined, text);
}

}  // namespace
