#include "platform/pc_keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using platform::KeyWord;
using platform::make_key_word;
using platform::NamedKey;
using platform::TerminalKey;
namespace modifier = platform::modifier;

struct Case {
  const char* name;
  TerminalKey key;
  std::optional<KeyWord> expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class PcKeyboardTable : public ::testing::TestWithParam<Case> {};

TEST_P(PcKeyboardTable, GivesTheBiosWord) {
  EXPECT_EQ(platform::pc_key_word(GetParam().key), GetParam().expected);
}

// Keys as any source may report them, not only the terminal: the words an
// enhanced PC keyboard gives for them, written out as its BIOS reports them.
INSTANTIATE_TEST_SUITE_P(
    Keys, PcKeyboardTable,
    ::testing::Values(
        Case{"CursorUp", TerminalKey::named(NamedKey::kUp), make_key_word(0xE0, 0x48)},
        Case{"ShiftChangesNoCursorKey", TerminalKey::named(NamedKey::kUp, modifier::kShift),
             make_key_word(0xE0, 0x48)},
        Case{"CtrlWinsOverAlt",
             TerminalKey::named(NamedKey::kHome, modifier::kCtrl | modifier::kAlt),
             make_key_word(0xE0, 0x77)},
        Case{"AltEnd", TerminalKey::named(NamedKey::kEnd, modifier::kAlt),
             make_key_word(0x00, 0x9F)},
        Case{"F10", TerminalKey::named(NamedKey::kF10), make_key_word(0x00, 0x44)},
        Case{"ShiftF11", TerminalKey::named(NamedKey::kF11, modifier::kShift),
             make_key_word(0x00, 0x87)},
        Case{"CtrlF12", TerminalKey::named(NamedKey::kF12, modifier::kCtrl),
             make_key_word(0x00, 0x8A)},
        Case{"AltWinsOverShiftOnF9",
             TerminalKey::named(NamedKey::kF9, modifier::kAlt | modifier::kShift),
             make_key_word(0x00, 0x70)},
        Case{"BackTab", TerminalKey::named(NamedKey::kBackTab), make_key_word(0x00, 0x0F)},
        Case{"CtrlEnter", TerminalKey::named(NamedKey::kEnter, modifier::kCtrl),
             make_key_word(0x0A, 0x1C)},
        Case{"KeypadEnterIsEnter", TerminalKey::named(NamedKey::kKeypadEnter),
             make_key_word(0x0D, 0x1C)},
        Case{"Keypad5WithShift", TerminalKey::named(NamedKey::kKeypad5, modifier::kShift),
             make_key_word('5', 0x4C)},
        Case{"KeypadDivide", TerminalKey::named(NamedKey::kKeypadDivide),
             make_key_word('/', 0xE0)}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Characters, PcKeyboardTable,
    ::testing::Values(
        Case{"SmallZ", TerminalKey::character('z'), make_key_word('z', 0x2C)},
        Case{"Question", TerminalKey::character('?'), make_key_word('?', 0x35)},
        Case{"CtrlCapitalA", TerminalKey::character('A', modifier::kCtrl),
             make_key_word(0x01, 0x1E)},
        Case{"CtrlBracket", TerminalKey::character('[', modifier::kCtrl),
             make_key_word(0x1B, 0x1A)},
        Case{"CtrlDigitHasNoWord", TerminalKey::character('1', modifier::kCtrl), std::nullopt},
        Case{"AltEquals", TerminalKey::character('=', modifier::kAlt), make_key_word(0x00, 0x83)},
        Case{"AltCapitalM", TerminalKey::character('M', modifier::kAlt), make_key_word(0x00, 0x32)},
        Case{"AltPunctuationHasNoWord", TerminalKey::character('!', modifier::kAlt), std::nullopt},
        Case{"SmallEAcute", TerminalKey::character(0xE9), make_key_word(0x82, 0x00)},
        Case{"EuroHasNoWord", TerminalKey::character(0x20AC), std::nullopt},
        Case{"AltUmlautHasNoWord", TerminalKey::character(0xE4, modifier::kAlt), std::nullopt},
        Case{"ControlCharacterHasNoWord", TerminalKey::character(0x07), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
