#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_menu.h"
#include "case_names.h"
#include "reader_run.h"
#include "screen_checks.h"
#include "small_catalog.h"
#include "temp_directory.h"
#include "test_issue.h"

namespace {

using namespace reader_run;
using namespace testing_screen;

struct Box {
  int x, width, bottom;
  std::string title;
  std::vector<std::string> labels;  // item labels as the box shows them unhighlighted
};

const Box kIntroduction{2,
                        18,
                        11,
                        "   Introduction   ",
                        {"Intro To Vorne", "Warning!", "Intro to the 418", "Zendar's Greets",
                         "Polvex's Greets", "Programmers Note"}};
const Box kArticles{15,
                    20,
                    11,
                    "      Articles      ",
                    {"History Of Quar", "Buisness As Usual", "The 6o4 Art Scene",
                     "The 418 Art Scene", "An Outsiders View", "Thanksgiving Story"}};
const Box kPinion{
    28, 18, 9, "      Pinion      ", {"Pinion #1", "Pinion #2", "Pinion #3", "Pinion #4"}};
const Box kArt{
    38, 18, 9, "       Art        ", {"Vorne Logo - RX", "Vorne Logo - DN", "Vorne Logo - GL"}};
const Box kMemberList{52, 18, 7, "   Member List    ", {"Member List 10/94", "Quar Sites 10/94"}};
// The first menu of the small catalog: two blank rows below its items.
const Box kAlpha{3, 12, 8, " Alpha Menu ", {"Eleven Char", "Short"}};

constexpr std::uint8_t kEdge = 0x08;
constexpr std::uint8_t kInside = 0x70;
constexpr std::uint8_t kHighlight = 0x7F;

void expect_cell(int row, int column, char character, std::uint8_t attribute) {
  EXPECT_EQ(char_at(row, column), static_cast<std::uint8_t>(character)) << row << "," << column;
  EXPECT_EQ(attr_at(row, column), attribute) << row << "," << column;
}

// The box as the drawing rules make it, with item `choice` highlighted (its
// text given separately, since one item reads differently then).
void expect_box(const Box& box, int choice, const std::string& highlighted_text) {
  const int right = box.x + box.width + 3;
  for (int c = box.x; c <= right; ++c) {
    const bool end = c == box.x || c == right;
    expect_cell(1, c, end ? ' ' : '\xDC', kEdge);
    expect_cell(box.bottom, c, end ? ' ' : '\xDF', kEdge);
  }
  for (int row = 2; row < box.bottom; ++row) {
    expect_cell(row, box.x, ' ', kEdge);
    expect_cell(row, box.x + 1, '\xDB', kEdge);
    expect_cell(row, right - 1, '\xDB', kEdge);
    expect_cell(row, right, ' ', kEdge);
    std::string inside(box.width, ' ');
    std::vector<std::uint8_t> colours(box.width, kInside);
    const int item = row - 3;
    if (row == 2) inside = box.title;
    if (item >= 1 && item <= static_cast<int>(box.labels.size())) {
      const std::string& label = item == choice ? highlighted_text : box.labels[item - 1];
      inside.replace(1, label.size(), label);
      if (item == choice)
        std::fill(colours.begin() + 1, colours.begin() + 1 + label.size(), kHighlight);
    }
    for (int i = 0; i < box.width; ++i) expect_cell(row, box.x + 2 + i, inside[i], colours[i]);
  }
}

class SectionMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { test_issue::write(dir_); }
  TempDirectory dir_;
};

std::vector<KeyWord> open_entry(int entry, std::vector<KeyWord> then) {
  std::vector<KeyWord> keys(entry - 1, kRight);
  keys.push_back(kEnter);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

struct BoxCase {
  const char* name;
  int entry;
  const Box* box;
  std::vector<KeyWord> keys;
  int choice;
  std::string highlighted;
};

class MenuBoxTest : public SectionMenuTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MenuBoxTest, DrawsTheBoxAndTheHighlight) {
  const BoxCase& c = GetParam();
  run_issue(open_entry(c.entry, c.keys));
  expect_box(*c.box, c.choice, c.highlighted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuBoxTest,
    ::testing::Values(
        BoxCase{"Introduction", 1, &kIntroduction, {}, 1, "Intro To Vorne"},
        BoxCase{"ZendarReadsGreatsWhileHighlighted",
                1,
                &kIntroduction,
                {kDown, kDown, kDown},
                4,
                "Zendar's Greats"},
        BoxCase{"ThenGreetsAgain",
                1,
                &kIntroduction,
                {kDown, kDown, kDown, kDown},
                5,
                "Polvex's Greets"},
        BoxCase{"DownStopsAtTheLastItem",
                1,
                &kIntroduction,
                {kDown, kDown, kDown, kDown, kDown, kDown, kDown},
                6,
                "Programmers Note"},
        BoxCase{"UpStopsAtTheFirstItem", 5, &kMemberList, {kUp}, 1, "Member List 10/94"},
        BoxCase{"MemberListLastItem", 5, &kMemberList, {kDown, kDown}, 2, "Quar Sites 10/94"},
        BoxCase{"Articles", 2, &kArticles, {kDown}, 2, "Buisness As Usual"},
        BoxCase{"Pinion", 3, &kPinion, {}, 1, "Pinion #1"},
        BoxCase{"Art", 4, &kArt, {kDown, kDown}, 3, "Vorne Logo - GL"},
        BoxCase{"OtherKeysDoNothing",
                3,
                &kPinion,
                {kDown, kLeft, kRight, kPageUp, kPageDown, letter('H'), letter('P'), kNothing},
                2,
                "Pinion #2"},
        BoxCase{"ReopenedMenuStartsOnItem1",
                3,
                &kPinion,
                {kDown, kDown, kEscape, kEnter},
                1,
                "Pinion #1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionMenuTest, PinionBoxHidesOnlyItsPartOfTheBar) {
  run_issue(open_entry(3, {}));
  EXPECT_EQ(text_at(2, 23, 27), "Artic");  // "Articles" up to column 27
  EXPECT_EQ(text_at(2, 56, 66), "Member List");
  EXPECT_EQ(char_at(10, 28), test_issue::kTitleImage);
  EXPECT_EQ(char_at(5, 27), test_issue::kTitleImage);
  EXPECT_EQ(char_at(5, 50), test_issue::kTitleImage);
}

struct OpenCase {
  const char* name;
  int entry;
  std::vector<KeyWord> keys;
  std::string title;
};

class OpenArticleTest : public SectionMenuTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenArticleTest, OpensTheArticleOfTheItem) {
  run_issue(open_entry(GetParam().entry, GetParam().keys));
  EXPECT_EQ(text_at(2, 10, 9 + GetParam().title.size()), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenArticleTest,
    ::testing::Values(OpenCase{"IntroItem4", 1, {kDown, kDown, kDown, kEnter}, "intro Begin4"},
                      OpenCase{"ArticlesItem2", 2, {kDown, kEnter}, "artcl Begin2"},
                      OpenCase{
                          "ArticlesItem3InItsOwnFile", 2, {kDown, kDown, kEnter}, "604sc Begin1"},
                      OpenCase{"ArticlesItem4", 2, {kDown, kDown, kDown, kEnter}, "artcl Begin3"},
                      OpenCase{"PinionItem4", 3, {kDown, kDown, kDown, kEnter}, "pin Begin4"},
                      OpenCase{"MemberListItem2", 5, {kDown, kEnter}, "mem Begin2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionMenuTest, ThanksgivingShowsThePictureUntilAnyKeyThenTheArticle) {
  const std::vector<KeyWord> to_item6 = {kDown, kDown, kDown, kDown, kDown, kEnter};
  run_issue(open_entry(2, to_item6));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row_text(r), std::string(80, 'T')) << r;
  EXPECT_EQ(attr_at(12, 40), 0x6E);
  std::vector<KeyWord> with_escape = to_item6;
  with_escape.push_back(kEscape);  // goes on like any key
  run_issue(open_entry(2, with_escape));
  EXPECT_EQ(text_at(2, 10, 21), "artcl Begin5");
}

TEST_F(SectionMenuTest, ReturnFromTheViewerReloadsTheBackgroundAndRedrawsTheBox) {
  run_issue(open_entry(2, {kDown, kDown, kDown, kDown, kDown, kEnter, kNothing, kEscape, kEscape}));
  // kEscape after the picture key opens the article; the next leaves it.
  expect_box(kArticles, 6, "Thanksgiving Story");
  EXPECT_EQ(text_at(2, 6, 14), "111111111");  // the bar is not drawn
  EXPECT_EQ(row_text(20), std::string(80, test_issue::kTitleImage));
}

TEST_F(SectionMenuTest, ArtItemReplacesTheScreenAndKeepsTheMenuOpen) {
  run_issue(open_entry(4, {kDown, kEnter}));
  expect_box(kArt, 2, "Vorne Logo - DN");
  EXPECT_EQ(char_at(20, 1), '2');
  EXPECT_EQ(char_at(2, 6), '2');  // the bar is not drawn until Escape
}

TEST_F(SectionMenuTest, AnotherCatalogsMenusAreBuiltByTheSameRules) {
  run(small_catalog::reader_body, {kEnter});
  expect_box(kAlpha, 1, "ELEVEN CHAR");
  EXPECT_EQ(char_at(9, 3), '3');  // below the box, the catalog's title image
  run(small_catalog::reader_body, {kEnter, kDown, kDown});
  expect_box(kAlpha, 2, "Short");
  run(small_catalog::reader_body, {kEnter, kDown, kEnter});
  expect_box(kAlpha, 2, "Short");
  EXPECT_EQ(char_at(20, 1), '2');
  run(small_catalog::reader_body, {kEnter, kEnter});
  EXPECT_EQ(text_at(2, 10, 21), "intro Begin3");
  run(small_catalog::reader_body, {kRight, kEnter, kDown, kEnter});
  EXPECT_EQ(text_at(2, 10, 21), "intro Begin1");
}

// An issue's own catalog names its files as the system does, in UTF-8; the
// reader finds them under that name.
TEST_F(SectionMenuTest, AnItemOpensAFileNamedBeyondAscii) {
  dir_.write("café.dat", test_issue::articles("cafe", 1));
  dir_.write("vorne.toml", R"(title_image = "vorne1.dat"
banner = "Bye."
[[menu]]
name = "Café"
[[menu.item]]
label = "Au Lait"
article = "café.dat"
marker = "Begin1"
[[menu.item]]
label = "Noir"
background = "Vorne2.dat"
)");
  const Outcome o = run_issue({kEnter, kEnter});
  EXPECT_EQ(o.status, 129);  // still in the viewer when the keys ran out
  EXPECT_EQ(text_at(2, 10, 20), "cafe Begin1");
}

}  // namespace
