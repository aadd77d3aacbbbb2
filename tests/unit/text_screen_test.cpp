#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "console/run_time_error.h"
#include "platform/headless/headless_backend.h"
#include "reader_run.h"
#include "screen_checks.h"

namespace {

using namespace console;
using namespace testing_screen;

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &reader_run::fresh_run();
    clear_screen();
  }
  static void expect_cursor(int row, int column) {
    EXPECT_EQ(text_screen().cursor_row, row);
    EXPECT_EQ(text_screen().cursor_column, column);
    // The display's own cursor follows.
    EXPECT_EQ(platform::video().cursor_row, row);
    EXPECT_EQ(platform::video().cursor_column, column);
  }
  platform::HeadlessBackend* backend_ = nullptr;
};

TEST_F(TextScreenTest, FullRowPrintedWithLineEndEndsAtNextRowWithoutEmptyRow) {
  fill_screen('.', 0x07);
  print_line(std::string(80, 'A'));
  expect_cursor(2, 1);
  EXPECT_EQ(row_text(1), std::string(80, 'A'));
  EXPECT_EQ(row_text(2), std::string(80, '.'));
}

TEST_F(TextScreenTest, PendingWrapOnRow24ScrollsOnlyWhenTheNextGlyphComes) {
  fill_screen('.', 0x07);
  locate(1, 1);
  print_text("top");
  locate(24, 1);
  print_text(std::string(80, 'B'));
  expect_cursor(24, 81);
  EXPECT_EQ(text_at(1, 1, 3), "top");
  print_text("x");
  EXPECT_EQ(text_at(1, 1, 3), "...");  // row 1 scrolled away
  EXPECT_EQ(row_text(23), std::string(80, 'B'));
  EXPECT_EQ(char_at(24, 1), 'x');
  EXPECT_EQ(text_at(24, 2, 80), std::string(79, ' '));
  expect_cursor(24, 2);
}

TEST_F(TextScreenTest, LineEndOnRow24ScrollsRows1To24AndKeepsRow25) {
  fill_screen('.', 0x07);
  set_color(15, 1);
  locate(2, 1);
  print_text("second");
  locate(25, 1);
  print_text("last");
  locate(24, 1);
  print_line("bottom");
  EXPECT_EQ(text_at(1, 1, 6), "second");
  EXPECT_EQ(text_at(23, 1, 6), "bottom");
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(char_at(24, c), ' ');
    EXPECT_EQ(attr_at(24, c), 0x1F);
  }
  EXPECT_EQ(text_at(25, 1, 4), "last");
  expect_cursor(24, 1);
}

TEST_F(TextScreenTest, LineEndOnRow25WritesThereThenScrollsTheRegion) {
  fill_screen('.', 0x07);
  locate(25, 1);
  print_line("foot");
  EXPECT_EQ(text_at(25, 1, 4), "foot");
  EXPECT_EQ(row_text(24), std::string(80, ' '));
  expect_cursor(24, 1);
}

TEST_F(TextScreenTest, FitCheckMovesATextThatDoesNotFitToTheNextRow) {
  fill_screen('.', 0x07);
  locate(10, 60);
  print_text(std::string(30, 'C'));
  EXPECT_EQ(text_at(10, 60, 80), std::string(21, '.'));
  EXPECT_EQ(text_at(11, 1, 30), std::string(30, 'C'));
  expect_cursor(11, 31);
}

TEST_F(TextScreenTest, TextLongerThanARowStartsAtColumn1AndRunsOn) {
  locate(10, 1);
  print_line(std::string(100, 'D'));
  EXPECT_EQ(row_text(10), std::string(80, 'D'));
  EXPECT_EQ(text_at(11, 1, 21), std::string(20, 'D') + ' ');
  expect_cursor(12, 1);
}

TEST_F(TextScreenTest, EmptyTexts) {
  locate(5, 80);
  print_text("z");
  expect_cursor(5, 81);
  print_text("");
  expect_cursor(5, 81);  // a pending wrap stays pending
  print_line("");
  expect_cursor(6, 1);
}

struct ControlCase {
  const char* name;
  int row, column;
  std::string text;
  int expected_row, expected_column;
};

class ControlBytesTest : public TextScreenTest,
                         public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlBytesTest, MovesTheCursor) {
  const ControlCase& c = GetParam();
  locate(c.row, c.column);
  print_text(c.text);
  expect_cursor(c.expected_row, c.expected_column);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlBytesTest,
    ::testing::Values(ControlCase{"TabFromColumn1", 3, 1, "\t", 3, 9},
                      ControlCase{"TabFromColumn9", 3, 9, "\t", 3, 17},
                      ControlCase{"TabFromColumn80LeavesWrapPending", 3, 80, "\t", 3, 81},
                      ControlCase{"LineFeed", 3, 5, "\n", 4, 1},
                      ControlCase{"CrLfMakesTwoLineEnds", 3, 5, "\r\n", 5, 1},
                      ControlCase{"HomeToRegionTop", 7, 9, "\x0B", 1, 1},
                      ControlCase{"RightInsideRow", 3, 5, "\x1C", 3, 6},
                      ControlCase{"RightFromLastColumn", 3, 80, "\x1C", 4, 1},
                      ControlCase{"RightStaysOnRegionBottom", 24, 80, "\x1C", 24, 80},
                      ControlCase{"RightStaysOutsideRegion", 25, 80, "\x1C", 25, 80},
                      ControlCase{"LeftInsideRow", 3, 5, "\x1D", 3, 4},
                      ControlCase{"LeftFromColumn1", 3, 1, "\x1D", 2, 80},
                      ControlCase{"LeftStaysOnRegionTop", 1, 1, "\x1D", 1, 1},
                      ControlCase{"Up", 3, 5, "\x1E", 2, 5},
                      ControlCase{"UpStopsAtRegionTop", 1, 5, "\x1E", 1, 5},
                      ControlCase{"UpNotFromRow25", 25, 5, "\x1E", 25, 5},
                      ControlCase{"Down", 3, 5, "\x1F", 4, 5},
                      ControlCase{"DownStopsAtRegionBottom", 24, 5, "\x1F", 24, 5},
                      ControlCase{"BackspaceIsAGlyph", 3, 5, "\x08", 3, 6},
                      ControlCase{"EscapeIsAGlyph", 3, 5, "\x1B", 3, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextScreenTest, ControlBytesShowNoGlyphButOthersDo) {
  fill_screen('.', 0x07);
  locate(3, 1);
  print_text(
      "a\x1E"
      "b");  // up one row, then b
  EXPECT_EQ(char_at(3, 1), 'a');
  EXPECT_EQ(char_at(2, 2), 'b');
  locate(5, 1);
  print_text("\x08\x1B\x7F");
  EXPECT_EQ(text_at(5, 1, 3), "\x08\x1B\x7F");
  print_text("\a");
  EXPECT_EQ(backend_->bells, 1);
  EXPECT_EQ(char_at(5, 4), '.');
}

TEST_F(TextScreenTest, TabWritesSpacesInTheCurrentColours) {
  fill_screen('.', 0x07);
  set_color(14, 1);
  locate(3, 1);
  print_text("\t");
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(char_at(3, c), ' ');
    EXPECT_EQ(attr_at(3, c), 0x1E);
  }
  EXPECT_EQ(char_at(3, 9), '.');
}

TEST_F(TextScreenTest, FormFeedClearsTheScreen) {
  fill_screen('.', 0x07);
  set_color(15, 0);
  locate(9, 9);
  print_text(
      "\x0C"
      "q");
  EXPECT_EQ(char_at(1, 1), 'q');
  EXPECT_EQ(row_text(25), std::string(80, ' '));
}

struct ColourCase {
  std::optional<int> first_foreground, first_background;
  std::optional<int> foreground, background;
  std::uint8_t attribute;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << "attribute " << int(c.attribute);
}

class ColourRuleTest : public TextScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourRuleTest, GivesTheAttribute) {
  const ColourCase& c = GetParam();
  set_color(c.first_foreground, c.first_background);
  set_color(c.foreground, c.background);
  EXPECT_EQ(text_screen().attribute, c.attribute);
  print_text("x");
  EXPECT_EQ(attr_at(1, 1), c.attribute);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourRuleTest,
    ::testing::Values(ColourCase{7, 0, 8, 0, 0x08}, ColourCase{7, 0, 0, 7, 0x70},
                      ColourCase{7, 0, 15, 7, 0x7F}, ColourCase{0, 7, 15, std::nullopt, 0x7F},
                      ColourCase{8, 0, 2, std::nullopt, 0x02}, ColourCase{7, 0, 7, 8, 0x07},
                      ColourCase{0, 7, 16, std::nullopt, 0xF0}, ColourCase{7, 0, 31, 4, 0xCF},
                      ColourCase{7, 3, std::nullopt, 1, 0x17}));

// The display shows no border: a valid one is accepted and changes nothing.
TEST_F(TextScreenTest, ABorderAloneChangesNoColour) {
  set_color(3, 1);
  set_color(std::nullopt, std::nullopt, 15);
  EXPECT_EQ(text_screen().attribute, 0x13);
  set_color(12, std::nullopt, 0);
  EXPECT_EQ(text_screen().attribute, 0x1C);
}

TEST_F(TextScreenTest, ColoursChangeNoCellAlreadyOnTheScreen) {
  set_color(14, 1);
  print_text("a");
  set_color(0, 7);
  EXPECT_EQ(attr_at(1, 1), 0x1E);
}

TEST_F(TextScreenTest, ClearBlanksEveryRowInTheAttributeAndHomesTheCursor) {
  fill_screen('.', 0x42);
  set_color(15, 0);
  locate(12, 40);
  clear_screen();
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(char_at(r, c), ' ');
      ASSERT_EQ(attr_at(r, c), 0x0F);
    }
  }
  expect_cursor(1, 1);
}

struct FailureCase {
  const char* name;
  void (*call)();
};

class FailureTest : public TextScreenTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, RaisesIllegalFunctionCallAndChangesNothing) {
  set_color(3, 1);
  locate(5, 6);
  const TextScreen before = text_screen();
  const auto memory = platform::video().memory;
  try {
    GetParam().call();
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, error::kIllegalFunctionCall);
  }
  EXPECT_EQ(text_screen().attribute, before.attribute);
  EXPECT_EQ(text_screen().foreground, before.foreground);
  EXPECT_EQ(text_screen().background, before.background);
  EXPECT_EQ(text_screen().cursor_row, before.cursor_row);
  EXPECT_EQ(text_screen().cursor_column, before.cursor_column);
  EXPECT_EQ(text_screen().columns, before.columns);
  EXPECT_EQ(platform::video().memory, memory);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureTest,
    ::testing::Values(FailureCase{"ForegroundAbove31", [] { set_color(32); }},
                      FailureCase{"BackgroundAbove15", [] { set_color(0, 16); }},
                      FailureCase{"BorderAbove15", [] { set_color(0, 0, 16); }},
                      FailureCase{"NegativeBorder", [] { set_color(std::nullopt, 0, -1); }},
                      FailureCase{"NoColourGiven", [] { set_color(std::nullopt); }},
                      FailureCase{"NegativeColour", [] { set_color(-1); }},
                      FailureCase{"RowAboveScreen", [] { locate(26, 1); }},
                      FailureCase{"ColumnPastRow", [] { locate(1, 81); }},
                      FailureCase{"RowZero", [] { locate(0, 5); }},
                      FailureCase{"ColumnZero", [] { locate(5, 0); }},
                      FailureCase{"ArgumentAbove255", [] { locate(256, 1); }},
                      FailureCase{"ModeOtherThan0", [] { set_text_mode(1); }},
                      FailureCase{"NoMode", [] { set_text_mode(std::nullopt); }},
                      FailureCase{"ColumnsNot40Or80", [] { set_size(81, 25); }},
                      FailureCase{"RowsNot25", [] { set_size(80, 24); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextScreenTest, LocateKeepsAnOmittedValue) {
  locate(7, 9);
  locate(std::nullopt, 3);
  expect_cursor(7, 3);
  locate(4, std::nullopt);
  expect_cursor(4, 3);
}

TEST_F(TextScreenTest, ModeAndSizeOfTheStartUpChangeNothing) {
  fill_screen('.', 0x07);
  set_color(2, 1);
  locate(3, 4);
  set_text_mode(0);
  set_size(80, 25);
  EXPECT_EQ(char_at(1, 1), '.');
  EXPECT_EQ(text_screen().attribute, 0x12);
  expect_cursor(3, 4);
}

TEST_F(TextScreenTest, RedirectedOutputGetsThePrintedBytesWithCrLf) {
  backend_->stdout_console = false;
  fill_screen('.', 0x07);
  print_text("ab");
  print_line("cd");
  print_line("");
  EXPECT_EQ(backend_->stdout_bytes, "abcd\r\n\r\n");
  EXPECT_EQ(char_at(1, 1), '.');
  clear_screen();  // still acts on the screen
  EXPECT_EQ(char_at(1, 1), ' ');
}

TEST_F(TextScreenTest, TheFirstOperationHidesTheCursorAndTheEndShowsIt) {
  reset_text_screen();
  EXPECT_FALSE(platform::video().cursor_hidden);
  clear_screen();
  EXPECT_TRUE(platform::video().cursor_hidden);
  restore_text_screen();
  EXPECT_FALSE(platform::video().cursor_hidden);
}

}  // namespace
