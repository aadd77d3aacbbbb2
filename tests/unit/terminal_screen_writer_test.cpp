#include "platform/terminal/terminal_screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/terminal_palette.h"
#include "tiny_terminal.h"

namespace {

using platform::ColorMode;
using platform::TerminalCharset;
using platform::TerminalScreenWriter;

constexpr int kRows = 25;
constexpr int kColumns = 80;

// The PC's sixteen colours as 0xRRGGBB, in PC order.
constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

using tiny_terminal::Rendition;
using tiny_terminal::TinyTerminal;

std::string rgb(int pc_color) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "rgb %06X", kVga[pc_color]);
  return hex;
}

// What a cell in an attribute must look like on a true-colour terminal.
Rendition true_color_rendition(std::uint8_t attribute) {
  return Rendition{rgb(attribute & 0x0F), rgb((attribute >> 4) & 0x07), false,
                   (attribute & 0x80) != 0};
}

using Memory = std::array<std::uint8_t, platform::kDisplayMemoryBytes>;

Memory blank_memory() {
  Memory memory;
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = ' ';
    memory[i + 1] = 0x07;
  }
  return memory;
}

void put(Memory& memory, int row, int column, std::uint8_t character, std::uint8_t attribute) {
  const std::size_t offset = 2 * ((row - 1) * kColumns + (column - 1));
  memory[offset] = character;
  memory[offset + 1] = attribute;
}

platform::TerminalGrid grid(const Memory& memory, int columns = kColumns) {
  return platform::grid_from_display(memory, columns);
}

// Every cell of the terminal shows the glyph and colours of display memory.
void expect_shows(const TinyTerminal& terminal, const Memory& memory) {
  ASSERT_EQ(terminal.errors(), "");
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t offset = 2 * ((row - 1) * kColumns + (column - 1));
      const auto& cell = terminal.at(row, column);
      ASSERT_TRUE(cell.written) << row << "," << column;
      ASSERT_EQ(cell.glyph, platform::cp437::to_unicode(memory[offset])) << row << "," << column;
      ASSERT_EQ(cell.rendition, true_color_rendition(memory[offset + 1])) << row << "," << column;
    }
  }
}

// Every byte value in every attribute, somewhere on the screen.
Memory every_byte_and_attribute() {
  Memory memory;
  for (std::size_t cell = 0; cell < memory.size() / 2; ++cell) {
    memory[2 * cell] = static_cast<std::uint8_t>(cell);
    memory[2 * cell + 1] = static_cast<std::uint8_t>(cell * 7 + cell / 256);
  }
  return memory;
}

TEST(TerminalScreenWriter, RepaintShowsEveryCellIncludingControlBytesAsGlyphs) {
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  const Memory memory = every_byte_and_attribute();
  TinyTerminal terminal;
  terminal.feed(writer.repaint(grid(memory)));
  expect_shows(terminal, memory);
  EXPECT_EQ(terminal.at(1, 0x1B + 1).glyph, U'←');
  EXPECT_EQ(terminal.at(1, 0x07 + 1).glyph, U'•');
  EXPECT_EQ(terminal.at(1, 1).glyph, U' ');
}

// A clear before the paint would show the terminal's own background for a
// moment: every cell is painted over what was there instead.
TEST(TerminalScreenWriter, UnknownScreenIsPaintedOverWithoutAClear) {
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  EXPECT_FALSE(writer.knows_screen());
  const std::string first = writer.update(grid(blank_memory()));
  EXPECT_EQ(first.find("\x1b[2J"), std::string::npos);
  TinyTerminal terminal;
  terminal.feed(first);
  expect_shows(terminal, blank_memory());
  EXPECT_TRUE(writer.knows_screen());
  writer.forget();
  EXPECT_EQ(writer.update(grid(blank_memory())), first);
}

TEST(TerminalScreenWriter, OneChangedCellWritesAMoveItsColoursAndItsGlyphOnly) {
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  Memory memory = blank_memory();
  writer.repaint(grid(memory));
  EXPECT_EQ(writer.update(grid(memory)), "");
  put(memory, 12, 40, 'A', 0x1E);
  EXPECT_EQ(writer.update(grid(memory)), "\x1b[12;40H\x1b[0;38;2;255;255;85;48;2;0;0;170mA");
  EXPECT_EQ(writer.update(grid(memory)), "");
}

struct DiffCase {
  const char* name;
  std::vector<std::pair<int, int>> changed;  // (row, column), each becomes 'X' in 0x07
  std::string expected;
};

class TerminalScreenWriterDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(TerminalScreenWriterDiff, WritesTheFewestBytes) {
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  Memory memory = blank_memory();
  writer.repaint(grid(memory));
  for (auto [row, column] : GetParam().changed) put(memory, row, column, 'X', 0x07);
  EXPECT_EQ(writer.update(grid(memory)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalScreenWriterDiff,
    ::testing::Values(DiffCase{"SameColoursNeedNoRendition", {{3, 10}}, "\x1b[3;10HX"},
                      DiffCase{"NeighboursShareOneMove", {{3, 10}, {3, 11}}, "\x1b[3;10HXX"},
                      DiffCase{"ShortGapIsRewritten", {{3, 10}, {3, 13}}, "\x1b[3;10HX  X"},
                      DiffCase{"LongGapIsAMove", {{3, 10}, {3, 30}}, "\x1b[3;10HX\x1b[3;30HX"},
                      DiffCase{"HomeIsShort", {{1, 1}}, "\x1b[HX"},
                      DiffCase{"FirstColumnIsShort", {{7, 1}}, "\x1b[7HX"},
                      DiffCase{"LastColumnThenNextRow", {{4, 80}, {5, 1}}, "\x1b[4;80HX\x1b[5HX"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalScreenWriter, ColoursAreSentOnlyWhenTheyChange) {
  TerminalScreenWriter writer(ColorMode::k16);
  Memory memory = blank_memory();
  writer.repaint(grid(memory));
  put(memory, 2, 5, 'a', 0x1F);
  put(memory, 9, 5, 'b', 0x1F);
  put(memory, 9, 6, 'c', 0x07);
  EXPECT_EQ(writer.update(grid(memory)), "\x1b[2;5H\x1b[0;97;44ma\x1b[9;5Hb\x1b[0;37;40mc");
}

TEST(TerminalScreenWriter, EscapeByteInTheStoreShowsAsItsGlyph) {
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  Memory memory = blank_memory();
  writer.repaint(grid(memory));
  put(memory, 1, 1, 0x1B, 0x07);
  put(memory, 1, 2, '[', 0x07);
  put(memory, 1, 3, 0x07, 0x07);
  EXPECT_EQ(writer.update(grid(memory)), "\x1b[H←[•");
}

TEST(TerminalScreenWriter, RandomChangesKeepTheTerminalInStep) {
  std::mt19937 random(437);
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  Memory memory = every_byte_and_attribute();
  TinyTerminal terminal;
  terminal.feed(writer.repaint(grid(memory)));
  for (int round = 0; round < 40; ++round) {
    const int changes = std::uniform_int_distribution<int>(0, 60)(random);
    for (int k = 0; k < changes; ++k) {
      const int row = std::uniform_int_distribution<int>(1, kRows)(random);
      const int column = std::uniform_int_distribution<int>(1, kColumns)(random);
      // Few attributes, so that runs of equal colours occur.
      const auto attribute = static_cast<std::uint8_t>(
          std::uniform_int_distribution<int>(0, 3)(random) * 0x41 + (round % 2) * 0x80);
      put(memory, row, column, static_cast<std::uint8_t>(random()), attribute);
    }
    terminal.feed(writer.update(grid(memory)));
    expect_shows(terminal, memory);
  }
}

// Every row different from the others: row r starts with its number r + seed.
Memory numbered_rows(int seed = 0) {
  Memory memory;
  for (int row = 1; row <= kRows; ++row) {
    const int n = row + seed;
    const std::string number = std::to_string(n);
    for (int column = 1; column <= kColumns; ++column) {
      const char letter = column <= static_cast<int>(number.size())
                              ? number[column - 1]
                              : static_cast<char>('a' + (n + column) % 26);
      put(memory, row, column, static_cast<std::uint8_t>(letter),
          static_cast<std::uint8_t>(n % 2 == 0 ? 0x07 : 0x1E));
    }
  }
  return memory;
}

// The rows of the band moved up (distance above 0) or down, and the rows
// that come in filled anew.
void move_band(Memory& memory, int top, int bottom, int distance, int seed) {
  const Memory before = memory;
  const Memory fresh = numbered_rows(seed);
  for (int row = top; row <= bottom; ++row) {
    const int from = row + distance;
    const Memory& source = from >= top && from <= bottom ? before : fresh;
    const int source_row = from >= top && from <= bottom ? from : row;
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t at = 2 * ((source_row - 1) * kColumns + (column - 1));
      put(memory, row, column, source[at], source[at + 1]);
    }
  }
}

struct RowMoveCase {
  const char* name;
  int top, bottom, distance;
  // The terminal's own colours, the region, the cursor at its top, the lines
  // deleted (up) or inserted (down) there, the whole screen as the region.
  std::string expected_start;
};

class TerminalScreenWriterRowMove : public ::testing::TestWithParam<RowMoveCase> {};

TEST_P(TerminalScreenWriterRowMove, TheTerminalScrollsTheBandAndOnlyTheNewRowsAreWritten) {
  const RowMoveCase& c = GetParam();
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  Memory memory = numbered_rows();
  TinyTerminal terminal;
  terminal.feed(writer.repaint(grid(memory)));
  move_band(memory, c.top, c.bottom, c.distance, 100);
  const std::string out = writer.update(grid(memory));
  EXPECT_EQ(out.substr(0, c.expected_start.size()), c.expected_start);
  terminal.feed(out);
  expect_shows(terminal, memory);
  EXPECT_TRUE(terminal.region_is_whole_screen());
  // The new rows, a move and a colour each, and the move of the band.
  const std::size_t new_rows = std::abs(c.distance);
  EXPECT_LE(out.size(), c.expected_start.size() + new_rows * (kColumns + 40));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalScreenWriterRowMove,
    ::testing::Values(
        RowMoveCase{"ViewerLineDown", 4, 21, 1, "\x1b[0m\x1b[4;21r\x1b[4H\x1b[M\x1b[r"},
        RowMoveCase{"ViewerLineUp", 4, 21, -1, "\x1b[0m\x1b[4;21r\x1b[4H\x1b[L\x1b[r"},
        RowMoveCase{"ThreeUpOverTheWholeScreen", 1, 25, 3, "\x1b[0m\x1b[1;25r\x1b[H\x1b[3M\x1b[r"},
        RowMoveCase{"TwoDownAtTheBottom", 12, 25, -2, "\x1b[0m\x1b[12;25r\x1b[12H\x1b[2L\x1b[r"}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows that differ from their neighbours in a cell or two are changed in
// place: a move would bring in a whole row to write.
TEST(TerminalScreenWriter, ARowMoveIsNotMadeWhereChangingInPlaceCostsLess) {
  auto numbers_on_blank_rows = [](int seed) {
    Memory memory = blank_memory();
    for (int row = 1; row <= kRows; ++row) {
      const std::string number = std::to_string(10 + row + seed);
      put(memory, row, 1, static_cast<std::uint8_t>(number[0]), 0x07);
      put(memory, row, 2, static_cast<std::uint8_t>(number[1]), 0x07);
    }
    return memory;
  };
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  TinyTerminal terminal;
  terminal.feed(writer.repaint(grid(numbers_on_blank_rows(0))));
  const Memory moved = numbers_on_blank_rows(1);
  const std::string out = writer.update(grid(moved));
  EXPECT_EQ(out.find("\x1b[r"), std::string::npos) << "no region";
  terminal.feed(out);
  expect_shows(terminal, moved);
}

// Beyond the display a larger terminal keeps its own colours where rows come
// in, as the first paint left them.
TEST(TerminalScreenWriter, RowsMovedInALargerTerminalKeepItsColoursBeyondTheDisplay) {
  constexpr platform::TerminalSize kLarger{100, 30};
  for (int distance : {2, -3}) {
    TerminalScreenWriter writer(ColorMode::k16);
    TinyTerminal terminal(kLarger.height, kLarger.width);
    Memory memory = numbered_rows();
    terminal.feed(writer.repaint(grid(memory), kLarger));
    move_band(memory, 5, 20, distance, 50);
    const std::string out = writer.update(grid(memory), kLarger);
    ASSERT_NE(out.find("\x1b[5;20r"), std::string::npos);
    terminal.feed(out);
    ASSERT_EQ(terminal.errors(), "");
    for (int row = 1; row <= kLarger.height; ++row) {
      for (int column = row <= kRows ? kColumns + 1 : 1; column <= kLarger.width; ++column) {
        ASSERT_EQ(terminal.at(row, column).glyph, U' ') << row << "," << column;
        ASSERT_EQ(terminal.at(row, column).rendition, Rendition{}) << row << "," << column;
      }
    }
  }
}

// Random screens, each now and then the last with a band of rows moved by a
// random distance and a few cells changed: the terminal shows each exactly.
TEST(TerminalScreenWriter, RandomRowMovesKeepTheTerminalInStep) {
  std::mt19937 random(2024);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  Memory memory = numbered_rows();
  TinyTerminal terminal;
  terminal.feed(writer.repaint(grid(memory)));
  int moves = 0;
  for (int round = 0; round < 200; ++round) {
    if (uniform(0, 3) != 0) {
      const int top = uniform(1, kRows - 1);
      const int bottom = uniform(top + 1, kRows);
      const int span = bottom - top;
      const int distance = uniform(1, span) * (uniform(0, 1) == 0 ? 1 : -1);
      move_band(memory, top, bottom, distance, round);
    }
    for (int k = uniform(0, 12); k > 0; --k) {
      put(memory, uniform(1, kRows), uniform(1, kColumns), static_cast<std::uint8_t>(random()),
          static_cast<std::uint8_t>(uniform(0, 3) * 0x41));
    }
    const std::string out = writer.update(grid(memory));
    if (out.find("\x1b[r") != std::string::npos) ++moves;
    terminal.feed(out);
    expect_shows(terminal, memory);
    ASSERT_TRUE(terminal.region_is_whole_screen()) << round;
  }
  EXPECT_GT(moves, 50);
}

TEST(TerminalScreenWriter, EveryColourModePaintsForegroundAndBackgroundExplicitly) {
  const Memory memory = every_byte_and_attribute();
  for (ColorMode mode : {ColorMode::kTrueColor, ColorMode::k256, ColorMode::k16, ColorMode::k8}) {
    TerminalScreenWriter writer(mode);
    TinyTerminal terminal;
    terminal.feed(writer.repaint(grid(memory)));
    ASSERT_EQ(terminal.errors(), "");
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const auto& cell = terminal.at(row, column);
        ASSERT_FALSE(cell.rendition.foreground.empty()) << static_cast<int>(mode);
        ASSERT_FALSE(cell.rendition.background.empty()) << static_cast<int>(mode);
      }
    }
  }
}

TEST(TerminalScreenWriter, NarrowDisplayFillsTheWidthTwoCellsAColumn) {
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  Memory memory = blank_memory();
  // A 40-column display keeps its cells 40 to a row.
  memory[2 * (1 * 40 + 2)] = 'Q';
  memory[2 * (1 * 40 + 2) + 1] = 0x1F;
  TinyTerminal terminal;
  terminal.feed(writer.repaint(grid(memory, platform::kNarrowColumns)));
  ASSERT_EQ(terminal.errors(), "");
  EXPECT_EQ(terminal.at(2, 5).glyph, U'Q');
  EXPECT_EQ(terminal.at(2, 6).glyph, U' ');
  EXPECT_EQ(terminal.at(2, 6).rendition, true_color_rendition(0x1F));
  EXPECT_EQ(terminal.at(2, 7).rendition, true_color_rendition(0x07));
}

TEST(TerminalScreenWriter, TooSmallNoticeIsCenteredOnAClearedTerminal) {
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  writer.repaint(grid(blank_memory()));
  TinyTerminal terminal;
  terminal.feed(writer.too_small_notice(60, 20));
  ASSERT_EQ(terminal.errors(), "");
  const std::string message = "Vorne needs a terminal of at least 80x25 (now 60x20)";
  const int first = (60 - static_cast<int>(message.size())) / 2 + 1;
  EXPECT_EQ(terminal.text(10, first, first + message.size() - 1), message);
  EXPECT_EQ(terminal.text(10, 1, first - 1), std::string(first - 1, ' '));
  EXPECT_EQ(terminal.text(9, 1, 60), std::string(60, ' '));
  // What the terminal shows is no longer the display: the next update repaints.
  EXPECT_FALSE(writer.knows_screen());
  terminal.feed(writer.update(grid(blank_memory())));
  expect_shows(terminal, blank_memory());
}

struct CursorCase {
  int row, column, columns;
  std::string expected;
};

TEST(TerminalScreenWriter, FinalCursorGoesToTheHardwareCursor) {
  for (const CursorCase& c :
       {CursorCase{1, 1, 80, "\x1b[0m\x1b[H"}, CursorCase{5, 81, 80, "\x1b[0m\x1b[5;80H"},
        CursorCase{25, 12, 80, "\x1b[0m\x1b[25;12H"}, CursorCase{3, 10, 40, "\x1b[0m\x1b[3;19H"},
        CursorCase{3, 41, 40, "\x1b[0m\x1b[3;79H"}}) {
    TerminalScreenWriter writer(ColorMode::k16);
    EXPECT_EQ(writer.place_cursor(c.row, c.column, c.columns), c.expected)
        << c.row << "," << c.column;
  }
}

// Beyond the display a larger terminal keeps its own colours; the display's
// cells keep theirs, also their black.
TEST(TerminalScreenWriter, LargerTerminalIsBlankedBeyondTheDisplayInItsOwnColours) {
  constexpr platform::TerminalSize kLarger{100, 30};
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  TinyTerminal terminal(kLarger.height, kLarger.width);
  terminal.feed(writer.repaint(grid(blank_memory()), kLarger));
  expect_shows(terminal, blank_memory());
  for (int row = 1; row <= kLarger.height; ++row) {
    for (int column = row <= kRows ? kColumns + 1 : 1; column <= kLarger.width; ++column) {
      ASSERT_TRUE(terminal.at(row, column).written) << row << "," << column;
      ASSERT_EQ(terminal.at(row, column).rendition, Rendition{}) << row << "," << column;
    }
  }
  // A terminal made as short as the display again scrolls nothing out.
  EXPECT_LE(terminal.row(), kRows);
}

// The banner as Quit leaves it: text on row 1, the cursor on row 2.
Memory banner_memory() {
  Memory memory = blank_memory();
  const std::string_view banner = "Thanks!";
  for (std::size_t k = 0; k < banner.size(); ++k) {
    put(memory, 1, static_cast<int>(k) + 1, banner[k], 0x0F);
  }
  return memory;
}

struct LastLinesCase {
  const char* name;
  std::vector<std::pair<int, std::string_view>> rows;  // text from column 1, white on blue
  int cursor_row;
  int cursor_column;
  TerminalCharset charset;
  std::string expected;
};

class TerminalScreenWriterLastLines : public testing::TestWithParam<LastLinesCase> {};

TEST_P(TerminalScreenWriterLastLines, AreTheTextAboveTheCursorInTheTerminalsColours) {
  Memory memory = blank_memory();
  for (const auto& [row, text] : GetParam().rows) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      put(memory, row, static_cast<int>(k) + 1, static_cast<std::uint8_t>(text[k]), 0x1F);
    }
  }
  TerminalScreenWriter writer(ColorMode::kTrueColor, GetParam().charset);
  EXPECT_EQ(
      writer.last_lines(grid(memory), GetParam().cursor_row, GetParam().cursor_column, kColumns),
      GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalScreenWriterLastLines,
    testing::Values(
        LastLinesCase{
            "Banner", {{1, "Thanks!"}}, 2, 1, TerminalCharset::kUtf8, "\x1b[0mThanks!\r\n"},
        LastLinesCase{"BlankRowsAtTheTopLeftOutBetweenKept",
                      {{3, "one"}, {5, "two  "}},
                      6,
                      1,
                      TerminalCharset::kUtf8,
                      "\x1b[0mone\r\n\r\ntwo\r\n"},
        LastLinesCase{
            "CursorRowUpToTheCursor", {{1, "Press"}}, 1, 6, TerminalCharset::kUtf8, "\x1b[0mPress"},
        LastLinesCase{"GlyphsOfTheCharacterSet",
                      {{1, "\xc4\x82"}},
                      2,
                      1,
                      TerminalCharset::kUtf8,
                      "\x1b[0m\xe2\x94\x80\xc3\xa9\r\n"},
        LastLinesCase{"LineDrawingChosenAndLeft",
                      {{1, "a\xc4"}},
                      2,
                      1,
                      TerminalCharset::kAscii,
                      "\x1b[0m\x1b(Ba\x1b(0q\x1b(B\r\n"},
        LastLinesCase{"NothingWhereAPictureGoesOnBelow",
                      {{1, "Title"}, {10, "picture"}},
                      2,
                      1,
                      TerminalCharset::kUtf8,
                      "\x1b[0m"},
        LastLinesCase{"NothingOnABlankScreen", {}, 1, 1, TerminalCharset::kUtf8, "\x1b[0m"}),
    [](const testing::TestParamInfo<LastLinesCase>& info) { return std::string(info.param.name); });

// Where the shell writes next, from the cursor on, what shows nothing but
// black takes the terminal's own colours; the rest keeps the display's.
TEST(TerminalScreenWriter, FinalScreenLeavesTheShellsPartInTheTerminalsColours) {
  Memory memory = banner_memory();
  put(memory, 5, 10, 'x', 0x1E);  // text below the cursor keeps its colours
  put(memory, 6, 3, ' ', 0x70);   // so does a blank with a background of its own
  put(memory, 7, 4, 0xFF, 0x07);  // a no-break space shows only black
  for (const platform::TerminalSize size : {platform::TerminalSize{80, 25}, {100, 30}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    TerminalScreenWriter writer(ColorMode::kTrueColor);
    TinyTerminal terminal(size.height, size.width);
    terminal.feed(std::string(size.width * size.height, 'z'));  // the shell's old output
    terminal.feed("\x1b[H");
    terminal.feed(writer.final_screen(grid(memory), size, 2, 1, kColumns));
    ASSERT_EQ(terminal.errors(), "");
    EXPECT_EQ(terminal.text(1, 1, 7), "Thanks!");
    EXPECT_EQ(terminal.at(1, 1).rendition, true_color_rendition(0x0F));
    EXPECT_EQ(terminal.at(1, 80).rendition, true_color_rendition(0x07));  // above the cursor
    for (int row = 1; row <= size.height; ++row) {
      for (int column = 1; column <= size.width; ++column) {
        const bool kept =
            row == 1 ? column <= kColumns : (row == 5 && column == 10) || (row == 6 && column == 3);
        const auto& cell = terminal.at(row, column);
        ASSERT_TRUE(cell.written) << row << "," << column;
        if (!kept) {
          ASSERT_EQ(cell.glyph, U' ') << row << "," << column;
          ASSERT_EQ(cell.rendition, Rendition{}) << row << "," << column;
        }
      }
    }
    EXPECT_EQ(terminal.at(5, 10).rendition, true_color_rendition(0x1E));
    EXPECT_EQ(terminal.at(6, 3).rendition, true_color_rendition(0x70));
    EXPECT_EQ(terminal.row(), 2);
    EXPECT_EQ(terminal.column(), 1);
  }
}

// A terminal too small for the display gets as much of the final screen as
// it holds, and the cursor inside it.
TEST(TerminalScreenWriter, FinalScreenInASmallerTerminalIsCutToIt) {
  constexpr platform::TerminalSize kSmaller{30, 10};
  Memory memory = every_byte_and_attribute();
  TerminalScreenWriter writer(ColorMode::kTrueColor);
  TinyTerminal terminal(kSmaller.height, kSmaller.width);
  terminal.feed(writer.final_screen(grid(memory), kSmaller, 24, 60, kColumns));
  ASSERT_EQ(terminal.errors(), "");
  for (int row = 1; row <= kSmaller.height; ++row) {
    for (int column = 1; column <= kSmaller.width; ++column) {
      const std::size_t offset = 2 * ((row - 1) * kColumns + (column - 1));
      ASSERT_EQ(terminal.at(row, column).glyph, platform::cp437::to_unicode(memory[offset]))
          << row << "," << column;
    }
  }
  EXPECT_EQ(terminal.row(), kSmaller.height);
  EXPECT_EQ(terminal.column(), kSmaller.width);
}

struct ModeCase {
  const char* colorterm;
  const char* term;
  ColorMode expected;
};

TEST(TerminalPalette, ColourModeFollowsTheEnvironment) {
  for (const ModeCase& c : {
           ModeCase{"truecolor", "xterm", ColorMode::kTrueColor},
           ModeCase{"24bit", nullptr, ColorMode::kTrueColor},
           ModeCase{nullptr, "xterm-256color", ColorMode::k256},
           ModeCase{"yes", "tmux-256color", ColorMode::k256},
           ModeCase{nullptr, "linux", ColorMode::k16},
           // The xterm family and the other terminals known to have 256 colours.
           ModeCase{nullptr, "xterm", ColorMode::k256},
           ModeCase{"", "xterm", ColorMode::k256},
           ModeCase{nullptr, "xterm-kitty", ColorMode::k256},
           ModeCase{nullptr, "xterm-direct", ColorMode::k256},
           ModeCase{nullptr, "konsole", ColorMode::k256},
           ModeCase{nullptr, "gnome", ColorMode::k256},
           ModeCase{nullptr, "putty", ColorMode::k256},
           ModeCase{nullptr, "st", ColorMode::k256},
           ModeCase{nullptr, "alacritty", ColorMode::k256},
           ModeCase{nullptr, "foot-extra", ColorMode::k256},
           // The multiplexers, which bring 256 colours down to what their terminal has.
           ModeCase{nullptr, "screen", ColorMode::k256},
           ModeCase{nullptr, "screen.linux", ColorMode::k256},
           ModeCase{nullptr, "screen-bce", ColorMode::k256},
           ModeCase{nullptr, "tmux", ColorMode::k256},
           ModeCase{nullptr, "screen-16color", ColorMode::k16},
           // True 16-colour terminals, and names that only start like one.
           ModeCase{nullptr, "rxvt-unicode", ColorMode::k16},
           ModeCase{nullptr, "xterm-16color", ColorMode::k16},
           ModeCase{nullptr, "xterm-color", ColorMode::k16},
           ModeCase{nullptr, "stterm", ColorMode::k16},
           ModeCase{nullptr, "xtermish", ColorMode::k16},
           ModeCase{nullptr, "dumb", ColorMode::k8},
           ModeCase{nullptr, nullptr, ColorMode::k8},
           ModeCase{nullptr, "vt100", ColorMode::k8},
           ModeCase{nullptr, "xterm-8color", ColorMode::k8},
       }) {
    EXPECT_EQ(platform::color_mode_for(c.colorterm, c.term), c.expected)
        << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
  }
}

TEST(TerminalPalette, TrueColourIsTheVgaPalette) {
  for (int color = 0; color < 16; ++color) {
    const platform::Rgb value = platform::pc_color(color);
    EXPECT_EQ((value.red << 16) | (value.green << 8) | value.blue, kVga[color]) << color;
  }
}

TEST(TerminalPalette, TwoFiftySixColoursUseTheCubeAndGreysOnly) {
  // Nearest entries: cube levels 0 95 135 175 215 255, greys 8 + 10n from 232.
  constexpr std::array<int, 16> kExpected = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};
  for (int color = 0; color < 16; ++color) {
    EXPECT_EQ(platform::palette_256_index(color), kExpected[color]) << color;
  }
}

TEST(TerminalPalette, RenditionsInEachMode) {
  struct Case {
    std::uint8_t attribute;
    ColorMode mode;
    const char* expected;
    bool reverse = false;
  };
  for (const Case& c : {
           Case{0x16, ColorMode::kTrueColor, "\x1b[0;38;2;170;85;0;48;2;0;0;170m"},
           Case{0x16, ColorMode::k256, "\x1b[0;38;5;130;48;5;19m"},
           Case{0x9E, ColorMode::k256, "\x1b[0;38;5;227;48;5;19;5m"},
           Case{0x9E, ColorMode::k256, "\x1b[0;38;5;227;48;5;19;5;7m", true},
           Case{0x1E, ColorMode::k16, "\x1b[0;93;44m"},
           Case{0x47, ColorMode::k16, "\x1b[0;37;41m"},
           Case{0x06, ColorMode::k16, "\x1b[0;33;40m"},
           Case{0x3C, ColorMode::k16, "\x1b[0;91;46m"},
           Case{0x8C, ColorMode::k16, "\x1b[0;91;40;5m"},
           Case{0x1E, ColorMode::k8, "\x1b[0;1;33;44m"},
           Case{0x03, ColorMode::k8, "\x1b[0;36;40m"},
           Case{0xF1, ColorMode::k8, "\x1b[0;34;47;5m"},
           // A light ink on the light grey: a darker paper in 16 and 8 colours only.
           Case{0x7F, ColorMode::kTrueColor, "\x1b[0;38;2;255;255;255;48;2;170;170;170m"},
           Case{0x7F, ColorMode::k256, "\x1b[0;38;5;231;48;5;248m"},
           Case{0x7F, ColorMode::k16, "\x1b[0;97;40;100m"},
           Case{0xFE, ColorMode::k16, "\x1b[0;93;40;100;5m"},
           Case{0x7F, ColorMode::k8, "\x1b[0;1;37;40m"},
           Case{0x70, ColorMode::k16, "\x1b[0;30;47m"},
           Case{0x78, ColorMode::k16, "\x1b[0;90;47m"},
           Case{0x7D, ColorMode::k16, "\x1b[0;95;47m"},
       }) {
    EXPECT_EQ(platform::sgr_for_attribute(c.attribute, c.mode, c.reverse), c.expected)
        << int{c.attribute} << " mode " << static_cast<int>(c.mode);
  }
}

}  // namespace
