#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::KeyDecoder;
using platform::KeyWord;
using platform::make_key_word;
using platform::TerminalKeyParser;

std::vector<KeyWord> take_all(KeyDecoder& decoder) {
  std::vector<KeyWord> words;
  while (auto word = decoder.take()) words.push_back(*word);
  return words;
}

std::vector<KeyWord> decode(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes, 0);
  return take_all(decoder);
}

constexpr KeyWord kUp = make_key_word(0xE0, 0x48);
constexpr KeyWord kDown = make_key_word(0xE0, 0x50);
constexpr KeyWord kLeft = make_key_word(0xE0, 0x4B);
constexpr KeyWord kRight = make_key_word(0xE0, 0x4D);
constexpr KeyWord kHome = make_key_word(0xE0, 0x47);
constexpr KeyWord kEnd = make_key_word(0xE0, 0x4F);
constexpr KeyWord kPageUp = make_key_word(0xE0, 0x49);
constexpr KeyWord kPageDown = make_key_word(0xE0, 0x51);
constexpr KeyWord kInsert = make_key_word(0xE0, 0x52);
constexpr KeyWord kDelete = make_key_word(0xE0, 0x53);
constexpr KeyWord kEscape = make_key_word(0x1B, 0x01);
constexpr KeyWord kEnter = make_key_word(0x0D, 0x1C);
constexpr KeyWord function_key(int scan) {
  return make_key_word(0, static_cast<std::uint8_t>(scan));
}
constexpr KeyWord alt(int scan) {
  return make_key_word(0, static_cast<std::uint8_t>(scan));
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyWord> expected;
};

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesInOneFeed) {
  EXPECT_EQ(decode(GetParam().bytes), GetParam().expected);
}

// However the bytes are split over reads, the words are the same.
TEST_P(KeyDecoderTable, DecodesByteByByte) {
  KeyDecoder decoder;
  for (char byte : GetParam().bytes) decoder.feed(std::string(1, byte), 0);
  EXPECT_EQ(take_all(decoder), GetParam().expected);
}

TEST_P(KeyDecoderTable, DecodesSplitInTwoFeeds) {
  const std::string& bytes = GetParam().bytes;
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    KeyDecoder decoder;
    decoder.feed(bytes.substr(0, cut), 0);
    decoder.feed(bytes.substr(cut), 1);
    EXPECT_EQ(take_all(decoder), GetParam().expected) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CursorBlock, KeyDecoderTable,
    ::testing::Values(Case{"CsiUp", "\x1b[A", {kUp}}, Case{"CsiDown", "\x1b[B", {kDown}},
                      Case{"CsiRight", "\x1b[C", {kRight}}, Case{"CsiLeft", "\x1b[D", {kLeft}},
                      Case{"Ss3Up", "\x1bOA", {kUp}}, Case{"Ss3Left", "\x1bOD", {kLeft}},
                      Case{"HomeTilde1", "\x1b[1~", {kHome}},
                      Case{"HomeTilde7", "\x1b[7~", {kHome}}, Case{"HomeCsiH", "\x1b[H", {kHome}},
                      Case{"HomeSs3H", "\x1bOH", {kHome}}, Case{"EndTilde4", "\x1b[4~", {kEnd}},
                      Case{"EndTilde8", "\x1b[8~", {kEnd}}, Case{"EndCsiF", "\x1b[F", {kEnd}},
                      Case{"EndSs3F", "\x1bOF", {kEnd}}, Case{"Insert", "\x1b[2~", {kInsert}},
                      Case{"Delete", "\x1b[3~", {kDelete}}, Case{"PageUp", "\x1b[5~", {kPageUp}},
                      Case{"PageDown", "\x1b[6~", {kPageDown}},
                      Case{"RxvtShiftUp", "\x1b[a", {kUp}},
                      Case{"RxvtShiftDelete", "\x1b[3$", {kDelete}},
                      Case{"ShiftUp", "\x1b[1;2A", {kUp}},
                      Case{"CtrlLeft", "\x1b[1;5D", {make_key_word(0xE0, 0x73)}},
                      Case{"CtrlRight", "\x1b[1;5C", {make_key_word(0xE0, 0x74)}},
                      Case{"CtrlPageUpTilde", "\x1b[5;5~", {make_key_word(0xE0, 0x84)}},
                      Case{"RxvtCtrlPageDown", "\x1b[6^", {make_key_word(0xE0, 0x76)}},
                      Case{"RxvtCtrlUp", "\x1bOa", {make_key_word(0xE0, 0x8D)}},
                      Case{"AltDown", "\x1b[1;3B", {alt(0xA0)}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(FunctionKeys, KeyDecoderTable,
                         ::testing::Values(Case{"F1Ss3", "\x1bOP", {function_key(0x3B)}},
                                           Case{"F4Ss3", "\x1bOS", {function_key(0x3E)}},
                                           Case{"F1Tilde", "\x1b[11~", {function_key(0x3B)}},
                                           Case{"F4Tilde", "\x1b[14~", {function_key(0x3E)}},
                                           Case{"F1LinuxConsole", "\x1b[[A", {function_key(0x3B)}},
                                           Case{"F5LinuxConsole", "\x1b[[E", {function_key(0x3F)}},
                                           Case{"F5", "\x1b[15~", {function_key(0x3F)}},
                                           Case{"F6", "\x1b[17~", {function_key(0x40)}},
                                           Case{"F10", "\x1b[21~", {function_key(0x44)}},
                                           Case{"F11", "\x1b[23~", {function_key(0x85)}},
                                           Case{"F12", "\x1b[24~", {function_key(0x86)}},
                                           Case{"ShiftF1", "\x1b[1;2P", {function_key(0x54)}},
                                           Case{"CtrlF5", "\x1b[15;5~", {function_key(0x62)}},
                                           Case{"AltF12", "\x1b[24;3~", {function_key(0x8C)}},
                                           Case{"ShiftTab", "\x1b[Z", {make_key_word(0, 0x0F)}},
                                           Case{"KeypadEnter", "\x1bOM", {kEnter}}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    PlainBytes, KeyDecoderTable,
    ::testing::Values(
        Case{"Enter", "\r", {kEnter}}, Case{"CtrlEnter", "\n", {make_key_word(0x0A, 0x1C)}},
        Case{"BackspaceDel", "\x7f", {make_key_word(0x08, 0x0E)}},
        Case{"BackspaceCtrlH", "\x08", {make_key_word(0x08, 0x0E)}},
        Case{"Tab", "\t", {make_key_word(0x09, 0x0F)}},
        Case{"CtrlA", "\x01", {make_key_word(0x01, 0x1E)}},
        Case{"CtrlC", "\x03", {make_key_word(0x03, 0x2E)}},
        Case{"CtrlS", "\x13", {make_key_word(0x13, 0x1F)}},
        Case{"CtrlZ", "\x1a", {make_key_word(0x1A, 0x2C)}},
        Case{"CtrlBackslash", "\x1c", {make_key_word(0x1C, 0x2B)}},
        Case{"CtrlBracket", "\x1d", {make_key_word(0x1D, 0x1B)}},
        Case{"CtrlSpace", std::string(1, '\0'), {make_key_word(0x00, 0x03)}},
        Case{"SmallA", "a", {make_key_word('a', 0x1E)}},
        Case{"CapitalQ", "Q", {make_key_word('Q', 0x10)}},
        Case{"Digit", "1", {make_key_word('1', 0x02)}},
        Case{"Exclamation", "!", {make_key_word('!', 0x02)}},
        Case{"Space", " ", {make_key_word(' ', 0x39)}},
        Case{"Tilde", "~", {make_key_word('~', 0x29)}},
        Case{"Slash", "/", {make_key_word('/', 0x35)}},
        Case{"Mixed",
             "ab\x1b[Ac",
             {make_key_word('a', 0x1E), make_key_word('b', 0x30), kUp, make_key_word('c', 0x2E)}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(AltLetters, KeyDecoderTable,
                         ::testing::Values(Case{"AltQ", "\x1bq", {alt(0x10)}},
                                           Case{"AltShiftQ", "\x1bQ", {alt(0x10)}},
                                           Case{"AltP", "\x1bp", {alt(0x19)}},
                                           Case{"AltA",
                                                "\x1b"
                                                "a",
                                                {alt(0x1E)}},
                                           Case{"AltL", "\x1bl", {alt(0x26)}},
                                           Case{"AltZ", "\x1bz", {alt(0x2C)}},
                                           Case{"AltM", "\x1bm", {alt(0x32)}},
                                           Case{"Alt1",
                                                "\x1b"
                                                "1",
                                                {alt(0x78)}}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Utf8, KeyDecoderTable,
    ::testing::Values(
        Case{"UmlautA", "ä", {make_key_word(0x84, 0)}},
        Case{"CapitalUmlautU", "Ü", {make_key_word(0x9A, 0)}},
        Case{"SharpS", "ß", {make_key_word(0xE1, 0)}}, Case{"Pound", "£", {make_key_word(0x9C, 0)}},
        Case{"BoxCorner", "╔", {make_key_word(0xC9, 0)}},
        Case{"NoBreakSpace", "\u00A0", {make_key_word(0xFF, 0)}},
        Case{"EuroDropped", "x€y", {make_key_word('x', 0x2D), make_key_word('y', 0x15)}},
        Case{"EmojiDropped", "😀", {}},
        Case{"StrayContinuationDropped",
             "\x80"
             "a",
             {make_key_word('a', 0x1E)}},
        Case{"CutShortDropped",
             "\xc3"
             "a",
             {make_key_word('a', 0x1E)}},
        Case{"OverlongDropped", "\xe0\x81\x81", {}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    UnknownSequencesDroppedWhole, KeyDecoderTable,
    ::testing::Values(Case{"UnknownTilde", "\x1b[99~x", {make_key_word('x', 0x2D)}},
                      Case{"LongParameters", "\x1b[1;2;3;4;5;6;7;8q", {}},
                      Case{"DeviceAttributes", "\x1b[?1;2c", {}},
                      Case{"PasteStart", "\x1b[200~", {}}, Case{"MouseReport", "\x1b[<0;12;5M", {}},
                      Case{"KittyKey", "\x1b[97;5u", {}}, Case{"Intermediate", "\x1b[1 q", {}},
                      Case{"UnknownSs3", "\x1bO~", {}}, Case{"UnknownLinuxConsole", "\x1b[[Z", {}},
                      Case{"EscapePunctuation", "\x1b#", {}},
                      Case{"CutByControl", "\x1b[1;5\r", {kEnter}},
                      Case{"CutByEscape", "\x1b[1\x1b[B", {kDown}}),
    [](const auto& info) { return std::string(info.param.name); });

// Past the longest sequence a key sends (32 bytes with ESC), a sequence is
// dropped up to its final byte, however its bytes were split over reads.
const std::string kOverLong(40, '1');
constexpr KeyWord kCtrlUp = make_key_word(0xE0, 0x8D);
constexpr KeyWord kLetterX = make_key_word('x', 0x2D);
INSTANTIATE_TEST_SUITE_P(
    OverLongSequencesDroppedWhole, KeyDecoderTable,
    ::testing::Values(
        Case{"LongestThatDecodes", "\x1b[" + std::string(27, '0') + "1;5A", {kCtrlUp}},
        Case{"OneByteLonger", "\x1b[" + std::string(28, '0') + "1;5Ax", {kLetterX}},
        Case{"Parameters", "\x1b[" + kOverLong + "~x", {kLetterX}},
        Case{"Intermediates", "\x1b[1" + std::string(40, ' ') + "qx", {kLetterX}},
        Case{"Ss3Parameters", "\x1bO" + kOverLong + "Px", {kLetterX}},
        Case{"CutByControl", "\x1b[" + kOverLong + "\r", {kEnter}},
        Case{"ParameterAfterIntermediates",
             "\x1b[" + std::string(40, ' ') + "1",
             {make_key_word('1', 0x02)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes as they come in reads, each at its time (milliseconds), and the
// words once every time is up.
struct TimedCase {
  const char* name;
  std::vector<std::pair<std::int64_t, std::string>> reads;
  std::vector<KeyWord> expected;
};

class KeyDecoderTimedTable : public ::testing::TestWithParam<TimedCase> {};

TEST_P(KeyDecoderTimedTable, DecodesAsTyped) {
  KeyDecoder decoder;
  std::int64_t last = 0;
  for (const auto& [at, bytes] : GetParam().reads) {
    decoder.expire(at);
    decoder.feed(bytes, at);
    last = at;
  }
  decoder.expire(last + TerminalKeyParser::kSequenceTimeoutMilliseconds);
  EXPECT_EQ(take_all(decoder), GetParam().expected);
}

constexpr KeyWord kTab = make_key_word(0x09, 0x0F);
constexpr KeyWord kBackspace = make_key_word(0x08, 0x0E);
constexpr KeyWord kAltDown = alt(0xA0);

// Esc typed just before another key is never lost, whether the key comes
// in the next read or a multiplexer merged the two (tmux's escape-time).
INSTANTIATE_TEST_SUITE_P(
    EscapeThenKey, KeyDecoderTimedTable,
    ::testing::Values(
        TimedCase{"EnterTenMillisecondsLater", {{0, "\x1b"}, {10, "\r"}}, {kEscape, kEnter}},
        TimedCase{"EnterMerged", {{0, "\x1b\r"}}, {kEscape, kEnter}},
        TimedCase{"EnterLate", {{0, "\x1b"}, {400, "\r"}}, {kEscape, kEnter}},
        TimedCase{"TabTenMillisecondsLater", {{0, "\x1b"}, {10, "\t"}}, {kEscape, kTab}},
        TimedCase{"BackspaceMerged", {{0, "\x1b\x7f"}}, {kEscape, kBackspace}},
        TimedCase{"EscapeTwiceInOneRead", {{0, "\x1b\x1b"}}, {kEscape, kEscape}},
        TimedCase{"EscapeTwiceThenEnter",
                  {{0, "\x1b"}, {5, "\x1b"}, {10, "\r"}},
                  {kEscape, kEscape, kEnter}},
        TimedCase{"DownLate", {{0, "\x1b"}, {100, "\x1b[B"}}, {kEscape, kDown}},
        TimedCase{"RxvtAltDownInOneRead", {{0, "\x1b\x1b[B"}}, {kAltDown}},
        TimedCase{"RxvtAltUpInOneRead", {{0, "\x1b\x1b[A"}}, {alt(0x98)}},
        TimedCase{"RxvtAltDownOverTwoReads", {{0, "\x1b"}, {1, "\x1b[B"}}, {kAltDown}},
        TimedCase{"AltLetterInOneRead", {{0, "\x1bq"}}, {alt(0x10)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoderTimeout, LoneEscapeIsTheEscKeyAfterItsTime) {
  KeyDecoder decoder;
  decoder.feed("\x1b", 1000);
  EXPECT_EQ(decoder.milliseconds_until_timeout(1000),
            TerminalKeyParser::kEscapeTimeoutMilliseconds);
  EXPECT_EQ(decoder.milliseconds_until_timeout(1010),
            TerminalKeyParser::kEscapeTimeoutMilliseconds - 10);
  decoder.expire(1000 + TerminalKeyParser::kEscapeTimeoutMilliseconds - 1);
  EXPECT_FALSE(decoder.has_words());
  decoder.expire(1000 + TerminalKeyParser::kEscapeTimeoutMilliseconds);
  EXPECT_EQ(take_all(decoder), std::vector<KeyWord>{kEscape});
  EXPECT_EQ(decoder.milliseconds_until_timeout(2000), std::nullopt);
}

TEST(KeyDecoderTimeout, EscapeThenALetterInTimeIsAlt) {
  KeyDecoder decoder;
  decoder.feed("\x1b", 0);
  decoder.feed("x", TerminalKeyParser::kEscapeTimeoutMilliseconds - 1);
  EXPECT_EQ(take_all(decoder), std::vector<KeyWord>{alt(0x2D)});
}

TEST(KeyDecoderTimeout, EscapeThenALetterTooLateIsTwoKeys) {
  KeyDecoder decoder;
  decoder.feed("\x1b", 0);
  decoder.feed("x", TerminalKeyParser::kEscapeTimeoutMilliseconds + 1);
  EXPECT_EQ(take_all(decoder), (std::vector<KeyWord>{kEscape, make_key_word('x', 0x2D)}));
}

TEST(KeyDecoderTimeout, EscapeOAloneIsAltO) {
  KeyDecoder decoder;
  decoder.feed("\x1bO", 0);
  decoder.expire(TerminalKeyParser::kEscapeTimeoutMilliseconds);
  EXPECT_EQ(take_all(decoder), std::vector<KeyWord>{alt(0x18)});
}

TEST(KeyDecoderTimeout, SlowSequenceStillDecodes) {
  KeyDecoder decoder;
  decoder.feed("\x1b[1;", 0);
  decoder.expire(TerminalKeyParser::kEscapeTimeoutMilliseconds * 2);
  decoder.feed("5A", TerminalKeyParser::kEscapeTimeoutMilliseconds * 3);
  EXPECT_EQ(take_all(decoder), std::vector<KeyWord>{make_key_word(0xE0, 0x8D)});
}

TEST(KeyDecoderTimeout, SequenceCutShortIsDroppedWhole) {
  KeyDecoder decoder;
  decoder.feed("\x1b[1;", 0);
  decoder.expire(TerminalKeyParser::kSequenceTimeoutMilliseconds);
  EXPECT_FALSE(decoder.has_words());
  decoder.feed("q", TerminalKeyParser::kSequenceTimeoutMilliseconds + 1);
  EXPECT_EQ(take_all(decoder), std::vector<KeyWord>{make_key_word('q', 0x10)});
}

TEST(KeyDecoderTimeout, OverLongSequenceEndsWithItsTime) {
  KeyDecoder decoder;
  decoder.feed("\x1b[" + kOverLong, 0);
  decoder.feed("x", TerminalKeyParser::kSequenceTimeoutMilliseconds - 1);  // its final byte
  decoder.feed("1x", 2 * TerminalKeyParser::kSequenceTimeoutMilliseconds);
  EXPECT_EQ(take_all(decoder), (std::vector<KeyWord>{make_key_word('1', 0x02), kLetterX}));
}

TEST(KeyDecoderQueue, WordsStayUntilPoppedAndClearDropsEverything) {
  KeyDecoder decoder;
  decoder.feed("ab\x1b", 0);
  EXPECT_EQ(decoder.peek(), make_key_word('a', 0x1E));
  EXPECT_EQ(decoder.peek(), make_key_word('a', 0x1E));
  decoder.pop();
  EXPECT_EQ(decoder.peek(), make_key_word('b', 0x30));
  decoder.clear();
  EXPECT_FALSE(decoder.has_words());
  EXPECT_EQ(decoder.milliseconds_until_timeout(0), std::nullopt);
  decoder.expire(TerminalKeyParser::kSequenceTimeoutMilliseconds);
  EXPECT_FALSE(decoder.has_words());
}

}  // namespace
