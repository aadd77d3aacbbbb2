#include "platform/terminal/terminal_key_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform {

// Failures show the key as the parser saw it.
void PrintTo(const TerminalKey& key, std::ostream* os) {
  if (const auto* name = std::get_if<NamedKey>(&key.key)) {
    *os << "named " << static_cast<int>(*name);
  } else {
    *os << "U+" << std::hex << static_cast<std::uint32_t>(std::get<char32_t>(key.key)) << std::dec;
  }
  *os << " modifiers " << static_cast<int>(key.modifiers);
}

}  // namespace platform

namespace {

using platform::NamedKey;
using platform::TerminalKey;
using platform::TerminalKeyParser;
namespace modifier = platform::modifier;

TerminalKey named(NamedKey key, platform::Modifiers modifiers = modifier::kNone) {
  return TerminalKey::named(key, modifiers);
}
TerminalKey character(char32_t code_point, platform::Modifiers modifiers = modifier::kNone) {
  return TerminalKey::character(code_point, modifiers);
}

using Keys = std::vector<TerminalKey>;

struct Case {
  const char* name;
  std::string bytes;
  std::vector<TerminalKey> expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class TerminalKeyParserTable : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalKeyParserTable, ParsesInOneFeed) {
  TerminalKeyParser parser;
  EXPECT_EQ(parser.feed(GetParam().bytes, 0), GetParam().expected);
}

TEST_P(TerminalKeyParserTable, ParsesByteByByte) {
  TerminalKeyParser parser;
  std::vector<TerminalKey> keys;
  for (char byte : GetParam().bytes) {
    for (const TerminalKey& key : parser.feed(std::string(1, byte), 0)) keys.push_back(key);
  }
  EXPECT_EQ(keys, GetParam().expected);
}

// The parser keeps what the terminal said, also what the PC has no word for.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TerminalKeyParserTable,
    ::testing::Values(
        Case{"CtrlLeft", "\x1b[1;5D", {named(NamedKey::kLeft, modifier::kCtrl)}},
        Case{"ShiftF1", "\x1b[1;2P", {named(NamedKey::kF1, modifier::kShift)}},
        Case{"AllModifiers", "\x1b[1;8A", {named(NamedKey::kUp, modifier::kAll)}},
        Case{"MetaIsNoModifier", "\x1b[1;9A", {named(NamedKey::kUp)}},
        Case{"Ss3ModifierLast", "\x1bO5A", {named(NamedKey::kUp, modifier::kCtrl)}},
        Case{"RxvtShiftUp", "\x1b[a", {named(NamedKey::kUp, modifier::kShift)}},
        Case{"RxvtCtrlUp", "\x1bOa", {named(NamedKey::kUp, modifier::kCtrl)}},
        Case{"RxvtCtrlPageUp", "\x1b[5^", {named(NamedKey::kPageUp, modifier::kCtrl)}},
        Case{"RxvtShiftDelete", "\x1b[3$", {named(NamedKey::kDelete, modifier::kShift)}},
        Case{"RxvtCtrlShiftInsert",
             "\x1b[2@",
             {named(NamedKey::kInsert, modifier::kCtrl | modifier::kShift)}},
        Case{"AltF12", "\x1b[24;3~", {named(NamedKey::kF12, modifier::kAlt)}},
        Case{"BackTab", "\x1b[Z", {named(NamedKey::kBackTab)}},
        Case{"LinuxConsoleF3", "\x1b[[C", {named(NamedKey::kF3)}},
        Case{"Keypad0", "\x1bOp", {named(NamedKey::kKeypad0)}},
        Case{"KeypadDivide", "\x1bOo", {named(NamedKey::kKeypadDivide)}},
        Case{"KeypadEnter", "\x1bOM", {named(NamedKey::kKeypadEnter)}},
        Case{"KittyKeyDropped", "\x1b[97;5u", {}},
        Case{"KeypadLetterAfterCsiDropped", "\x1b[p", {}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Bytes, TerminalKeyParserTable,
    ::testing::Values(Case{"CtrlA", "\x01", {character('a', modifier::kCtrl)}},
                      Case{"CtrlAt", std::string(1, '\0'), {character('@', modifier::kCtrl)}},
                      Case{"CtrlBackslash", "\x1c", {character('\\', modifier::kCtrl)}},
                      Case{"CtrlUnderscore", "\x1f", {character('_', modifier::kCtrl)}},
                      Case{"CtrlEnter", "\n", {named(NamedKey::kEnter, modifier::kCtrl)}},
                      Case{"Enter", "\r", {named(NamedKey::kEnter)}},
                      Case{"Delete", "\x7f", {named(NamedKey::kBackspace)}},
                      Case{"CtrlH", "\x08", {named(NamedKey::kBackspace)}},
                      Case{"Tab", "\t", {named(NamedKey::kTab)}},
                      Case{"CapitalH", "H", {character('H')}},
                      Case{"AltSmallQ", "\x1bq", {character('q', modifier::kAlt)}},
                      Case{"AltCapitalQ", "\x1bQ", {character('Q', modifier::kAlt)}},
                      Case{"AltPunctuation", "\x1b#", {character('#', modifier::kAlt)}}),
    [](const auto& info) { return std::string(info.param.name); });

// ESC and a byte no key held with Alt sends is the Esc key and then that key.
INSTANTIATE_TEST_SUITE_P(
    EscapeThenKey, TerminalKeyParserTable,
    ::testing::Values(
        Case{"Enter", "\x1b\r", {named(NamedKey::kEscape), named(NamedKey::kEnter)}},
        Case{"Tab", "\x1b\t", {named(NamedKey::kEscape), named(NamedKey::kTab)}},
        Case{"Delete", "\x1b\x7f", {named(NamedKey::kEscape), named(NamedKey::kBackspace)}},
        Case{"CtrlH", "\x1b\x08", {named(NamedKey::kEscape), named(NamedKey::kBackspace)}},
        Case{"CtrlA", "\x1b\x01", {named(NamedKey::kEscape), character('a', modifier::kCtrl)}},
        Case{"EscapeThenAltLetter",
             "\x1b\x1bx",
             {named(NamedKey::kEscape), character('x', modifier::kAlt)}},
        Case{"EscapeBeforeAKeyOfNoName", "\x1b\x1b[97;5u", {named(NamedKey::kEscape)}},
        Case{"EscapeEscapeEnter",
             "\x1b\x1b\r",
             {named(NamedKey::kEscape), named(NamedKey::kEscape), named(NamedKey::kEnter)}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Utf8, TerminalKeyParserTable,
    ::testing::Values(Case{"UmlautA", "ä", {character(0xE4)}},
                      Case{"Euro", "€", {character(0x20AC)}},
                      Case{"Emoji", "😀", {character(0x1F600)}},
                      Case{"SurrogateDropped", "\xed\xa0\x80x", {character('x')}},
                      Case{"OverlongDropped", "\xc0\xafx", {character('x')}},
                      Case{"PastLargestDropped", "\xf4\x90\x80\x80x", {character('x')}}),
    [](const auto& info) { return std::string(info.param.name); });

// A beginning that no valid character has is dropped at once; one that may
// still become a character waits for the rest, as long as any sequence does.
TEST(TerminalKeyParserPending, InvalidUtf8WaitsForNothing) {
  TerminalKeyParser parser;
  EXPECT_TRUE(parser.feed("\xe0\x80", 0).empty());
  EXPECT_EQ(parser.milliseconds_until_timeout(0), std::nullopt);
  EXPECT_TRUE(parser.feed("\xe0\xa0", 0).empty());
  EXPECT_EQ(parser.milliseconds_until_timeout(0), TerminalKeyParser::kSequenceTimeoutMilliseconds);
  EXPECT_EQ(parser.feed("\x80", 1), std::vector<TerminalKey>{character(0x800)});
}

// ESC before a whole sequence that follows within a sequence's time is
// rxvt's Alt with that key, however the reads cut the bytes.
class TerminalKeyParserOneRead : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalKeyParserOneRead, ParsesInOneFeed) {
  TerminalKeyParser parser;
  EXPECT_EQ(parser.feed(GetParam().bytes, 0), GetParam().expected);
}

TEST_P(TerminalKeyParserOneRead, ParsesTheSameInTwoFeedsCutAnywhere) {
  const std::string_view bytes = GetParam().bytes;
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    TerminalKeyParser parser;
    Keys keys = parser.feed(bytes.substr(0, cut), 0);
    for (const TerminalKey& key : parser.feed(bytes.substr(cut), 1)) keys.push_back(key);
    EXPECT_EQ(keys, GetParam().expected);
  }
}

// Esc typed on its own, and the key after its time: Esc, then the key.
TEST(TerminalKeyParserEscape, EscapeThenAnArrowAfterItsTimeAreTwoKeys) {
  TerminalKeyParser parser;
  Keys keys = parser.feed("\x1b", 0);
  const std::int64_t later = TerminalKeyParser::kEscapeTimeoutMilliseconds;
  for (const TerminalKey& key : parser.feed("\x1b[B", later)) keys.push_back(key);
  EXPECT_EQ(keys, (Keys{named(NamedKey::kEscape), named(NamedKey::kDown)}));
}

INSTANTIATE_TEST_SUITE_P(
    RxvtAlt, TerminalKeyParserOneRead,
    ::testing::Values(
        Case{"Down", "\x1b\x1b[B", {named(NamedKey::kDown, modifier::kAlt)}},
        Case{"CtrlUp", "\x1b\x1bOa", {named(NamedKey::kUp, modifier::kCtrl | modifier::kAlt)}},
        Case{"PageDown", "\x1b\x1b[6~", {named(NamedKey::kPageDown, modifier::kAlt)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalKeyParserPending, EscapeAloneSettlesAsEscOrAltO) {
  TerminalKeyParser parser;
  parser.feed("\x1b", 0);
  EXPECT_EQ(parser.expire(TerminalKeyParser::kEscapeTimeoutMilliseconds - 1), Keys{});
  EXPECT_EQ(parser.expire(TerminalKeyParser::kEscapeTimeoutMilliseconds),
            Keys{named(NamedKey::kEscape)});
  parser.feed("\x1bO", 0);
  EXPECT_EQ(parser.expire(TerminalKeyParser::kEscapeTimeoutMilliseconds),
            Keys{character('O', modifier::kAlt)});
}

}  // namespace

// After ESC [ [ the Linux console's next byte names the key; whatever else
// comes begins anew, and waits no longer than it would alone.
TEST(TerminalKeyParserPending, LinuxConsoleKeyWaitsForOneByteOnly) {
  TerminalKeyParser parser;
  EXPECT_TRUE(parser.feed("\x1b[[", 0).empty());
  EXPECT_EQ(parser.milliseconds_until_timeout(0), TerminalKeyParser::kSequenceTimeoutMilliseconds);
  EXPECT_TRUE(parser.feed("\x1b", 1).empty());
  EXPECT_EQ(parser.milliseconds_until_timeout(1), TerminalKeyParser::kEscapeTimeoutMilliseconds);
  EXPECT_EQ(parser.expire(1 + TerminalKeyParser::kEscapeTimeoutMilliseconds),
            Keys{named(NamedKey::kEscape)});
  EXPECT_TRUE(parser.feed("\x1b[[", 100).empty());
  EXPECT_TRUE(parser.feed("\x1b[" + std::string(40, '1'), 101).empty());
  EXPECT_EQ(parser.milliseconds_until_timeout(101), std::nullopt);
  EXPECT_EQ(parser.feed("~\x1b[[Bx", 102),
            (std::vector<TerminalKey>{named(NamedKey::kF2), character('x')}));
}

// Bytes that came in one read give the keys they give byte by byte (cases
// the fuzzer found: an ESC after the Linux console's ESC [ [, and rxvt's
// Alt with an arrow whose first ESC is a read of its own).
TEST(TerminalKeyParserSplit, ByteByByteGivesTheKeysOfOneRead) {
  for (const std::string_view bytes :
       {std::string_view("\x1b[[\x1b\x1b[A["), std::string_view("\x1b\x1bOD\x1b\x1b[B"),
        std::string_view("\x1b\x1b\x1b[B")}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    TerminalKeyParser whole;
    Keys expected = whole.feed(bytes, 0);
    for (const TerminalKey& key : whole.expire(1000)) expected.push_back(key);
    TerminalKeyParser split;
    Keys keys;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      for (const TerminalKey& key : split.feed(bytes.substr(i, 1), 0)) keys.push_back(key);
    }
    for (const TerminalKey& key : split.expire(1000)) keys.push_back(key);
    EXPECT_EQ(keys, expected);
  }
}
