// Messages: what a terminal would act on, draw in another order or take for
// a line end is shown as an escape, bytes that are no UTF-8 as their value,
// and all other text as it stands.
#include "platform/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "platform/cp437.h"

namespace {

using platform::message_text;

struct Case {
  const char* name;
  std::string text;
  std::string shown;
};

class MessageTextTest : public testing::TestWithParam<Case> {};

TEST_P(MessageTextTest, ShowsTheText) {
  EXPECT_EQ(message_text(GetParam().text), GetParam().shown);
}

const auto kCaseName = [](const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.name);
};

INSTANTIATE_TEST_SUITE_P(
    AsItStands, MessageTextTest,
    testing::Values(
        Case{"Ascii", "vorne.toml:3:1: error: unknown key \"x\" (C:\\dir\\u0041)",
             "vorne.toml:3:1: error: unknown key \"x\" (C:\\dir\\u0041)"},
        Case{"LettersBeyondAscii", "Galería Ærø ß Ελλάδα 日本語 😀 ░▒▓ ←•",
             "Galería Ærø ß Ελλάδα 日本語 😀 ░▒▓ ←•"},
        // Next to those escaped: U+00A0, U+061B, U+200D (the joiner of
        // emoji sequences), U+2027, U+202F, U+2065, U+2070.
        Case{"Neighbours",
             "\xC2\xA0 \xD8\x9B \xE2\x80\x8D \xE2\x80\xA7 \xE2\x80\xAF \xE2\x81\xA5 \xE2\x81\xB0",
             "\xC2\xA0 \xD8\x9B \xE2\x80\x8D \xE2\x80\xA7 \xE2\x80\xAF \xE2\x81\xA5 \xE2\x81\xB0"},
        Case{"Empty", "", ""}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    Controls, MessageTextTest,
    testing::Values(
        Case{"TitleAndScreen", "\x1B]0;PWNED\x07\x1B[2J", "\\u001B]0;PWNED\\u0007\\u001B[2J"},
        Case{"Clipboard", "\x1B]52;c;cm0gLXJm\x1B\\", "\\u001B]52;c;cm0gLXJm\\u001B\\"},
        Case{"ForgedLine", "a\nb: error: fake", "a\\u000Ab: error: fake"},
        Case{"NulBackspaceReturnTab", std::string("a\0b\bc\rd\te", 9),
             "a\\u0000b\\u0008c\\u000Dd\\u0009e"},
        Case{"FirstAndLastC0", std::string("\0\x1F", 2), "\\u0000\\u001F"},
        Case{"Delete", "x\x7Fy", "x\\u007Fy"},
        Case{"C1",
             "\xC2\x80 \xC2\x85 \xC2\x9B"
             "2J \xC2\x9F",
             "\\u0080 \\u0085 \\u009B2J \\u009F"},
        Case{"LineAndParagraphSeparators", "a\xE2\x80\xA8z\xE2\x80\xA9", "a\\u2028z\\u2029"}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    Bidirectional, MessageTextTest,
    testing::Values(Case{"Override", "evil\xE2\x80\xAEtxt.exe", "evil\\u202Etxt.exe"},
                    Case{"Marks", "\xD8\x9C \xE2\x80\x8E \xE2\x80\x8F", "\\u061C \\u200E \\u200F"},
                    Case{"Embeddings", "\xE2\x80\xAA \xE2\x80\xAB \xE2\x80\xAC \xE2\x80\xAD",
                         "\\u202A \\u202B \\u202C \\u202D"},
                    Case{"Isolates", "\xE2\x81\xA6 \xE2\x81\xA7 \xE2\x81\xA8 \xE2\x81\xA9",
                         "\\u2066 \\u2067 \\u2068 \\u2069"}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(NoUtf8, MessageTextTest,
                         testing::Values(Case{"CodePage437Byte",
                                              "Galer\xA1"
                                              "a",
                                              "Galer\\xA1a"},
                                         Case{"RawC1Byte",
                                              "\x9B"
                                              "2J",
                                              "\\x9B2J"},
                                         Case{"CutShortAtTheEnd", "caf\xC3", "caf\\xC3"},
                                         Case{"CutShortInside", "\xE2\x80 x", "\\xE2\\x80 x"},
                                         Case{"Overlong", "\xC0\x80", "\\xC0\\x80"},
                                         Case{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                                         Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80",
                                              "\\xF4\\x90\\x80\\x80"},
                                         Case{"LoneContinuation", "\x80\xBF", "\\x80\\xBF"},
                                         Case{"NoLeadAtAll", "\xFF\xFE", "\\xFF\\xFE"}),
                         kCaseName);

// For a terminal of another character set, to which the bytes of UTF-8 from
// 0x80 on may be controls: ASCII alone.
TEST(MessageText, ForAnAsciiTerminalEscapesAllBeyondAscii) {
  EXPECT_EQ(message_text("Galería \"┐P\" Ω 😀 \x1B[2J \x82 ~", platform::MessageCharset::kAscii),
            "Galer\\u00EDa \"\\u2510P\" \\u03A9 \\U0001F600 \\u001B[2J \\x82 ~");
}

TEST(MessageLine, IsOneLineWithItsEndInTheProgramsCharacterSet) {
  EXPECT_EQ(platform::message_line("a\nb\r\n"), "a\\u000Ab\\u000D\\u000A\n");
  EXPECT_EQ(platform::message_line(""), "\n");
  EXPECT_EQ(platform::message_line("é"), "é\n");
  platform::set_message_charset(platform::MessageCharset::kAscii);
  EXPECT_EQ(platform::message_line("é"), "\\u00E9\n");
  platform::set_message_charset(platform::MessageCharset::kUtf8);
}

// The glyphs of the PC's character set are all shown as they are, the
// pictures of its control bytes among them.
TEST(MessageText, ShowsEveryGlyphOfThePcAsItIs) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  const std::string glyphs = platform::cp437::text_to_utf8(every_byte);
  EXPECT_EQ(message_text(glyphs), glyphs);
}

}  // namespace
