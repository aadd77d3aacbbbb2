// `vorne-issue shot`: keys by name, and the screen the reader leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "reader_run.h"
#include "temp_directory.h"
#include "tools/vorne_issue/reader_shot.h"
#include "tools/vorne_issue/tool_error.h"

namespace {

using namespace reader_run;
using vorne_issue::parse_keys;
using vorne_issue::ScreenCells;

TEST(VorneIssueShot, KeysAreReadByName) {
  EXPECT_EQ(parse_keys(""), std::vector<KeyWord>{});
  EXPECT_EQ(parse_keys("left Right,UP  down\tpgup pgdn enter esc"),
            (std::vector<KeyWord>{kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kEnter, kEscape}));
  EXPECT_EQ(parse_keys("down*3 x*2 wait"),
            (std::vector<KeyWord>{kDown, kDown, kDown, letter('x'), letter('x'), kNothing}));
  EXPECT_EQ(parse_keys("q * space"),
            (std::vector<KeyWord>{letter('q'), letter('*'), make_key_word(' ', 0x39)}));
  EXPECT_EQ(parse_keys("enter*0"), std::vector<KeyWord>{});
}

TEST(VorneIssueShot, UnknownKeysAreAUsageError) {
  for (const char* keys : {"jump", "down*x", "down*-1", "enter*"}) {
    EXPECT_THROW(parse_keys(keys), vorne_issue::UsageError) << keys;
  }
}

// The bound is on all the keys together, and a count too large to hold is
// over it too; nothing of the sort is ever held.
TEST(VorneIssueShot, MoreKeysThanAShotTakesAreAUsageError) {
  EXPECT_EQ(parse_keys("down*99999 enter").size(), vorne_issue::kMostKeys);
  for (const char* keys :
       {"enter*2147483647", "down*300000000", "down*100001", "down*99999 enter enter",
        "down*50000 up*50000 x", "enter*18446744073709551616", "wait*99999999999999999999999999"}) {
    try {
      parse_keys(keys);
      ADD_FAILURE() << keys << " taken";
    } catch (const vorne_issue::UsageError& error) {
      EXPECT_EQ(std::string(error.what()),
                "--keys types more than 100000 keys in all, the most a shot takes")
          << keys;
    }
  }
}

std::string text_at(const ScreenCells& cells, int row, int column, std::size_t length) {
  std::string text;
  for (std::size_t k = 0; k < length; ++k) {
    text += static_cast<char>(cells[2 * ((row - 1) * 80 + column - 1 + k)]);
  }
  return text;
}

std::uint8_t attribute_at(const ScreenCells& cells, int row, int column) {
  return cells[2 * ((row - 1) * 80 + column - 1) + 1];
}

TEST(VorneIssueShot, NoKeysShowTheTitleWithTheBar) {
  const vorne_issue::Shot shot = vorne_issue::shoot(VORNE_ISSUE_SAMPLE_DIR, {});
  EXPECT_EQ(shot.status, vorne_issue::kKeysRanOut);
  EXPECT_FALSE(shot.error_reported);
  // The bar: black on light grey, the chosen entry in white.
  EXPECT_EQ(text_at(shot.cells, 2, 6, 12), "Introduction");
  EXPECT_EQ(attribute_at(shot.cells, 2, 6), 0x7F);
  EXPECT_EQ(text_at(shot.cells, 2, 72, 4), "Quit");
  EXPECT_EQ(attribute_at(shot.cells, 2, 72), 0x70);
}

TEST(VorneIssueShot, KeysLeadToAnArticle) {
  const vorne_issue::Shot shot =
      vorne_issue::shoot(VORNE_ISSUE_SAMPLE_DIR, parse_keys("enter enter"));
  EXPECT_EQ(shot.status, vorne_issue::kKeysRanOut);
  EXPECT_EQ(text_at(shot.cells, 2, 3, 5), "Title");
  EXPECT_EQ(text_at(shot.cells, 2, 10, 14), "Intro To Vorne");
}

// An article that fits on one page is whole at once: once the reader finds
// no key it fills the gauge (row 2, columns 62-71) in light green and waits
// for Escape. The shot is that screen, not the one before the first poll.
TEST(VorneIssueShot, AShortArticleIsShotAtRest) {
  TempDirectory issue;
  std::filesystem::copy(VORNE_ISSUE_SAMPLE_DIR, issue.path());
  issue.write("vrnintro.dat", "Begin1\r\nShort\r\nZendar\r\n2\r\n--\r\nOne\r\nTwo\r\n<EOF>\r\n");
  const vorne_issue::Shot shot = vorne_issue::shoot(issue.path(), parse_keys("enter enter"));
  EXPECT_EQ(shot.status, vorne_issue::kKeysRanOut);
  EXPECT_EQ(text_at(shot.cells, 2, 10, 5), "Short");
  EXPECT_EQ(text_at(shot.cells, 2, 62, 10), std::string(10, '\xFE'));
  for (int column = 62; column <= 71; ++column) {
    EXPECT_EQ(attribute_at(shot.cells, 2, column), 0x0A) << "column " << column;
  }
}

TEST(VorneIssueShot, QuitEndsWithTheBanner) {
  const vorne_issue::Shot shot =
      vorne_issue::shoot(VORNE_ISSUE_SAMPLE_DIR, parse_keys("right*5 enter"));
  EXPECT_EQ(shot.status, 0);
  EXPECT_EQ(text_at(shot.cells, 1, 1, 27), "Thanks for reading Vorne #1");
}

TEST(VorneIssueShot, AnErrorLeavesItsReportOnTheScreen) {
  TempDirectory empty;
  const vorne_issue::Shot shot = vorne_issue::shoot(empty.path(), {});
  EXPECT_TRUE(shot.error_reported);
  EXPECT_EQ(text_at(shot.cells, 2, 1, 14), "File not found");
}

}  // namespace
