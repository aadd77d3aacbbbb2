#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "case_names.h"
#include "console/text_screen.h"
#include "reader_run.h"
#include "screen_checks.h"
#include "small_catalog.h"
#include "temp_directory.h"
#include "test_issue.h"

namespace {

using namespace reader_run;
using namespace testing_screen;

struct Entry {
  const char* text;
  int column;
};
constexpr Entry kEntries[] = {{"Introduction", 6}, {"Articles", 23},    {"Pinion", 36},
                              {"Art", 47},         {"Member List", 56}, {"Quit", 72}};
constexpr Entry kSmallCatalogEntries[] = {{"Alpha", 4}, {"Beta", 30}, {"Quit", 60}};

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { test_issue::write(dir_); }
  // The bar over a background of one character: entry `highlighted` white on
  // light grey, the others black on light grey, the cells between untouched.
  static void expect_bar(int highlighted, char background = test_issue::kTitleImage,
                         std::uint8_t background_attribute = test_issue::kTitleAttribute,
                         std::span<const Entry> entries = kEntries) {
    std::string row(80, background);
    std::vector<std::uint8_t> attributes(80, background_attribute);
    for (int e = 0; e < static_cast<int>(entries.size()); ++e) {
      const std::string text = entries[e].text;
      for (std::size_t i = 0; i < text.size(); ++i) {
        row[entries[e].column - 1 + i] = text[i];
        attributes[entries[e].column - 1 + i] = e + 1 == highlighted ? 0x7F : 0x70;
      }
    }
    EXPECT_EQ(row_text(2), row);
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(attr_at(2, c), attributes[c - 1]) << c;
    EXPECT_EQ(row_text(1), std::string(80, background));
    EXPECT_EQ(row_text(3), std::string(80, background));
  }
  TempDirectory dir_;
};

TEST_F(MainMenuTest, StartsWithIntroductionHighlightedOverTheTitleImage) {
  const Outcome o = run_issue({});
  EXPECT_EQ(o.status, 129);
  expect_bar(1);
  EXPECT_EQ(row_text(25), std::string(80, test_issue::kTitleImage));
}

struct MoveCase {
  const char* name;
  std::vector<KeyWord> keys;
  int highlighted;
};

class BarMoveTest : public MainMenuTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BarMoveTest, MovesTheHighlightWithoutWrapping) {
  run_issue(GetParam().keys);
  expect_bar(GetParam().highlighted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BarMoveTest,
    ::testing::Values(
        MoveCase{"LeftAtTheStartStays", {kLeft}, 1}, MoveCase{"RightOnce", {kRight}, 2},
        MoveCase{"FiveRightsReachQuit", {kRight, kRight, kRight, kRight, kRight}, 6},
        MoveCase{"SixthRightStays", {kRight, kRight, kRight, kRight, kRight, kRight}, 6},
        MoveCase{"LeftMovesBack", {kRight, kRight, kRight, kRight, kRight, kRight, kLeft}, 5},
        MoveCase{"OtherKeysDoNothing",
                 {letter('K'), letter('M'), kEscape, kUp, kDown, kPageDown, kNothing},
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, QuitShowsTheBannerAndEndsNormally) {
  const Outcome o = run_issue({kRight, kRight, kRight, kRight, kRight, kEnter});
  EXPECT_EQ(o.status, 0);
  const std::string banner = "Thanks for reading Vorne #1. See you soon!";
  EXPECT_EQ(row_text(1), banner + std::string(80 - banner.size(), ' '));
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(attr_at(r, c), 0x0F) << r << "," << c;
    if (r > 1) {
      EXPECT_EQ(row_text(r), std::string(80, ' '));
    }
  }
  EXPECT_EQ(platform::video().cursor_row, 2);
  EXPECT_EQ(platform::video().cursor_column, 1);
  EXPECT_FALSE(platform::video().cursor_hidden);
  EXPECT_TRUE(o.backend->finished);
}

TEST_F(MainMenuTest, MissingTitleImageEndsWithFileNotFoundBeforeTheBar) {
  std::filesystem::remove("vorne1.dat");
  const Outcome o = run_issue({letter('k')});
  EXPECT_EQ(o.status, 53);
  EXPECT_EQ(text_at(2, 1, 14), "File not found");
  EXPECT_EQ(text_at(4, 1, 31), "Hit any key to return to system");
}

TEST_F(MainMenuTest, ReturnFromAMenuReloadsTheBackgroundAndKeepsTheEntry) {
  run_issue({kRight, kRight, kEnter, kEscape});
  expect_bar(3);  // the Pinion box is gone
}

TEST_F(MainMenuTest, ArtMenuChangesTheBackgroundForTheRestOfTheRun) {
  run_issue({kRight, kRight, kRight, kEnter, kDown, kEnter, kEscape});
  expect_bar(4, '2', 0x2F);
  run_issue({kRight, kRight, kRight, kEnter, kDown, kEnter, kEscape, kLeft, kEnter, kEnter, kEscape,
             kEscape});
  expect_bar(3, '2', 0x2F);  // after a viewer and a menu, still the new background
}

TEST_F(MainMenuTest, AnotherCatalogGivesItsOwnBarTitleImageAndBanner) {
  run(small_catalog::reader_body, {});
  expect_bar(1, '3', 0x4E, kSmallCatalogEntries);
  run(small_catalog::reader_body, {kRight, kRight, kRight});
  expect_bar(3, '3', 0x4E, kSmallCatalogEntries);  // its last entry ends the bar
  const Outcome o = run(small_catalog::reader_body, {kRight, kRight, kEnter});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(row_text(1), "So long." + std::string(72, ' '));
}

}  // namespace
