// The mouse's SGR reports as the key parser takes them: a press of the first
// button on the screen's cells is a click, the wheel Up and Down, anything
// else of the mouse nothing; what has the report's marker without its form
// is no key either, and the keys around a report come through.
#include "platform/terminal/mouse_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_key_parser.h"

namespace {

using platform::Click;
using platform::NamedKey;
using platform::TerminalKey;

const TerminalKey kUp = TerminalKey::named(NamedKey::kUp);
const TerminalKey kDown = TerminalKey::named(NamedKey::kDown);
const TerminalKey kLetterA = TerminalKey::character(U'a');

// The bytes go to the parser in a single read; keys and clicks are what must come out, each in
// order. A Click is written row first, while the report has the column first, so 0;12;3 gives {3,
// 12}.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<TerminalKey> keys;
  std::vector<Click> clicks;
};

// Button value 0 clicks, and still does with 16 added for a modifier; with 32 added it is motion
// and gives nothing. A click must lie within columns 1 to 80 and rows 1 to 25, so 80;25 counts
// while 81;25, 80;26 and 0;5 do not. The wheel is not held to those limits: 65;200;60 still gives
// Down. The last case stops inside a report, which gives nothing yet.
std::vector<Case> cases() {
  return {
      {"PressOfTheFirstButton", "\x1b[<0;12;3M", {}, {{3, 12}}},
      {"ReleaseIsNothing", "\x1b[<0;12;3m", {}, {}},
      {"PressAndReleaseOneClick", "\x1b[<0;1;1M\x1b[<0;1;1m", {}, {{1, 1}}},
      {"PressWithModifiers", "\x1b[<16;5;7M", {}, {{7, 5}}},
      {"MiddleAndRightButtons", "\x1b[<1;5;7M\x1b[<2;5;7M", {}, {}},
      {"MotionWithTheButtonHeld", "\x1b[<32;6;7M", {}, {}},
      {"MotionWithoutAButton", "\x1b[<35;6;7M", {}, {}},
      {"WheelUpAndDown", "\x1b[<64;40;10M\x1b[<65;40;10M\x1b[<65;40;10M", {kUp, kDown, kDown}, {}},
      {"WheelSideways", "\x1b[<66;40;10M\x1b[<67;40;10M", {}, {}},
      {"ButtonsPastTheThird", "\x1b[<128;4;4M\x1b[<129;4;4M", {}, {}},
      {"LastCellOfTheScreen", "\x1b[<0;80;25M", {}, {{25, 80}}},
      {"PastTheLastColumn", "\x1b[<0;81;25M", {}, {}},
      {"BelowTheLastRow", "\x1b[<0;80;26M", {}, {}},
      {"HugeCoordinates", "\x1b[<0;99999999999;99999999999M", {}, {}},
      {"WheelPastTheScreenStillScrolls", "\x1b[<65;200;60M", {kDown}, {}},
      {"ZeroCoordinate", "\x1b[<0;0;5M", {}, {}},
      {"TooFewFields", "\x1b[<0;5M", {}, {}},
      {"TooManyFields", "\x1b[<0;5;5;5M", {}, {}},
      {"EmptyField", "\x1b[<0;;5M", {}, {}},
      {"NoButton", "\x1b[<;5;5M", {}, {}},
      {"OtherFinalByte", "\x1b[<0;5;5A", {}, {}},
      {"SecondMarker", "\x1b[<<0;5;5M", {}, {}},
      {"KeysAroundAReport", "a\x1b[<0;2;2Ma", {kLetterA, kLetterA}, {{2, 2}}},
      {"ReportInTwoReads", "\x1b[<0;3", {}, {}},
  };
}

class MouseReportTest : public ::testing::TestWithParam<Case> {};

TEST_P(MouseReportTest, GivesItsKeysAndClicks) {
  const Case& test = GetParam();
  platform::TerminalKeyParser parser;
  // Only keys come back from feed. Clicks wait in the parser and are taken one by one until there
  // are none, so an unexpected extra click fails the comparison too.
  std::vector<TerminalKey> keys = parser.feed(test.bytes, 0);
  std::vector<Click> clicks;
  while (const auto click = parser.take_click()) clicks.push_back(*click);
  EXPECT_EQ(keys, test.keys);
  EXPECT_EQ(clicks, test.clicks);
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reports, MouseReportTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MouseReport, CutInTwoReadsIsOneClick) {
  platform::TerminalKeyParser parser;
  // The cut falls inside the column's digits: 3 ends this read and 4 starts the next. The parser
  // must keep the unfinished number over both calls to reach column 34, and must not give the
  // pieces out as keys.
  EXPECT_TRUE(parser.feed("\x1b[<0;3", 0).empty());
  EXPECT_TRUE(parser.feed("4;9M", 1).empty());
  EXPECT_EQ(parser.take_click(), (Click{9, 34}));
  EXPECT_EQ(parser.take_click(), std::nullopt);
}

TEST(MouseReport, ClearForgetsClicks) {
  platform::TerminalKeyParser parser;
  parser.feed("\x1b[<0;3;4M", 0);
  // The report was complete, so its click was already waiting when clear dropped it.
  parser.clear();
  EXPECT_EQ(parser.take_click(), std::nullopt);
}

}  // namespace
