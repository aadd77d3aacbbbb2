// Clicks on the reader's screens, on Vorne #1 and on the second issue: each
// gives the screen its equivalent keys give, and that screen is the one the
// rules of the menus and the viewer ask for.
#include "app/click_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "case_names.h"
#include "content/catalog_layout.h"
#include "content/issue_catalog.h"
#include "platform/pc_key_names.h"
#include "reader_run.h"
#include "screen_checks.h"

namespace {

using namespace reader_run;
using namespace testing_screen;
using platform::Click;
namespace layout = content::layout;

constexpr KeyWord kClick = platform::HeadlessBackend::kClicked;
constexpr std::uint8_t kLit = 0x7F;

// The issue's folder as the current directory while it lives.
class InIssue {
 public:
  explicit InIssue(const char* folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InIssue() { std::filesystem::current_path(previous_); }
  InIssue(const InIssue&) = delete;
  InIssue& operator=(const InIssue&) = delete;

 private:
  std::filesystem::path previous_;
};

content::Catalog catalog_here() {
  return *content::issue_catalog().reading.catalog;
}

struct ReaderRun {
  int status = 0;
  platform::DisplayMemory screen{};
  std::vector<std::vector<KeyWord>> keys_of_clicks;
};

ReaderRun run_reader(const std::vector<KeyWord>& keys, const std::vector<Click>& clicks = {}) {
  const content::Catalog catalog = catalog_here();
  platform::HeadlessBackend& backend = fresh_run();
  backend.typed.assign(keys.begin(), keys.end());
  backend.clicks.assign(clicks.begin(), clicks.end());
  ReaderRun run;
  run.status = app::run_reader_program(catalog);
  run.screen = platform::video().memory;
  run.keys_of_clicks = backend.keys_of_clicks;
  return run;
}

std::vector<KeyWord> joined(std::vector<KeyWord> first, const std::vector<KeyWord>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The cells of text from the cell on are lit.
void expect_lit(int row, int column, const std::string& text) {
  EXPECT_EQ(text_at(row, column, column + static_cast<int>(text.size()) - 1), text);
  for (int k = 0; k < static_cast<int>(text.size()); ++k) {
    EXPECT_EQ(attr_at(row, column + k), kLit) << "row " << row << " column " << column + k;
  }
}

// Menu m's box is open with item `lit` lit.
void expect_open_menu(const content::Catalog& catalog, int m, int lit) {
  const content::CatalogMenu& menu = catalog.menus[m - 1];
  EXPECT_EQ(char_at(layout::kBoxTopRow, menu.x + 1), 0xDC);
  EXPECT_EQ(char_at(menu.bottom_row, menu.x + 1), 0xDF);
  expect_lit(layout::item_row(lit), menu.x + layout::kLabelIndent,
             content::highlighted_label(menu.items[lit - 1]));
}

// The bar is back over the background, entry `lit` lit.
void expect_bar(const content::Catalog& catalog, int lit) {
  const content::BarEntry& entry = catalog.bar[lit - 1];
  expect_lit(layout::kBarRow, entry.column, entry.text);
  for (const content::BarEntry& other : catalog.bar) {
    if (&other == &entry) continue;
    EXPECT_EQ(attr_at(layout::kBarRow, other.column), 0x70) << other.text;
  }
}

// The viewer's frame, its window's first line at `line` of the article.
void expect_viewer() {
  EXPECT_EQ(text_at(23, 17, 64), "Up, Down, PgUp, PgDown To Scroll - [ESC] To Exit");
}

struct ClickCase {
  const char* name;
  const char* issue;
  std::vector<KeyWord> before;  // the keys that lead to the screen clicked on
  std::function<Click(const content::Catalog&)> where;
  std::vector<KeyWord> keys;  // what the click stands for
  std::function<void(const content::Catalog&)> expect;
};

Click on_entry(const content::Catalog& catalog, int k) {
  return {layout::kBarRow, catalog.bar[k - 1].column};
}
Click on_item(const content::Catalog& catalog, int m, int i) {
  const content::CatalogMenu& menu = catalog.menus[m - 1];
  // The last cell of the item's row inside the box: past its label's letters.
  return {layout::item_row(i), menu.x + layout::kSidePieceCells + menu.width - 1};
}

const char* const kVorne1 = VORNE_SAMPLE_ISSUE;
const char* const kSecond = VORNE_SECOND_ISSUE;

std::vector<ClickCase> click_cases() {
  return {
      {"Vorne1BarEntryRightOfTheLitOne",
       kVorne1,
       {},
       [](const auto& c) { return on_entry(c, 3); },
       {kRight, kRight, kEnter},
       [](const auto& c) { expect_open_menu(c, 3, 1); }},
      {"Vorne1BarEntryLeftOfTheLitOne",
       kVorne1,
       {kRight, kRight, kRight},
       [](const auto& c) { return on_entry(c, 2); },
       {kLeft, kLeft, kEnter},
       [](const auto& c) { expect_open_menu(c, 2, 1); }},
      {"Vorne1LitBarEntry",
       kVorne1,
       {},
       [](const auto& c) {
         return Click{layout::kBarRow, layout::last_column(c.bar[0])};
       },
       {kEnter},
       [](const auto& c) { expect_open_menu(c, 1, 1); }},
      {"Vorne1ItemBelowTheLitOne",
       kVorne1,
       {kRight, kEnter},
       [](const auto& c) { return on_item(c, 2, 3); },
       {kDown, kDown, kEnter},
       [](const auto&) { expect_viewer(); }},
      {"Vorne1OutsideTheOpenMenu",
       kVorne1,
       {kRight, kEnter, kDown},
       [](const auto&) {
         return Click{20, 70};
       },
       {kEscape},
       [](const auto& c) { expect_bar(c, 2); }},
      {"Vorne1BarEntryOutsideTheOpenMenu",
       kVorne1,
       {kEnter},
       [](const auto& c) { return on_entry(c, 4); },
       {kEscape},
       [](const auto& c) { expect_bar(c, 1); }},
      {"Vorne1ViewerLowerHalf",
       kVorne1,
       {kRight, kEnter, kEnter},
       [](const auto&) {
         return Click{13, 1};
       },
       {kPageDown},
       [](const auto&) { expect_viewer(); }},
      {"Vorne1ViewerUpperHalf",
       kVorne1,
       {kRight, kEnter, kEnter, kPageDown, kPageDown},
       [](const auto&) {
         return Click{12, 80};
       },
       {kPageUp},
       [](const auto&) { expect_viewer(); }},
      {"Vorne1ViewerExitHelp",
       kVorne1,
       {kRight, kEnter, kEnter},
       [](const auto&) {
         return Click{23, 52};
       },
       {kEscape},
       [](const auto& c) { expect_open_menu(c, 2, 1); }},
      {"Vorne1Quit",
       kVorne1,
       {},
       [](const auto& c) { return on_entry(c, static_cast<int>(c.bar.size())); },
       {kRight, kRight, kRight, kRight, kRight, kEnter},
       [](const auto& c) {
         EXPECT_EQ(text_at(1, 1, static_cast<int>(c.banner.size())), c.banner);
       }},
      {"SecondBarEntry",
       kSecond,
       {},
       [](const auto& c) { return on_entry(c, 3); },
       {kRight, kRight, kEnter},
       [](const auto& c) { expect_open_menu(c, 3, 1); }},
      {"SecondItemAboveTheLitOne",
       kSecond,
       {kEnter, kDown, kDown, kDown, kDown},
       [](const auto& c) { return on_item(c, 1, 2); },
       {kUp, kUp, kUp, kEnter},
       [](const auto&) { expect_viewer(); }},
      {"SecondItemWithAPicture",
       kSecond,
       {kEnter},
       [](const auto& c) { return on_item(c, 1, 4); },
       {kDown, kDown, kDown, kEnter},
       [](const auto&) {
         EXPECT_NE(text_at(23, 17, 64), "Up, Down, PgUp, PgDown To Scroll - [ESC] To Exit");
       }},
      {"SecondPictureWaitingForAKey",
       kSecond,
       {kEnter, kDown, kDown, kDown, kEnter},
       [](const auto&) {
         return Click{1, 1};
       },
       {kEnter},
       [](const auto&) { expect_viewer(); }},
      {"SecondItemOfABoxAtItsOwnColumn",
       kSecond,
       {kRight, kRight, kEnter},
       [](const auto& c) { return on_item(c, 3, 2); },
       {kDown, kEnter},
       [](const auto&) { expect_viewer(); }},
      {"SecondOutsideABoxBesideIt",
       kSecond,
       {kRight, kRight, kEnter},
       [](const auto& c) {
         return Click{4, c.menus[2].x - 1};
       },
       {kEscape},
       [](const auto& c) { expect_bar(c, 3); }},
  };
}

class ClickKeysTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickKeysTest, GivesTheScreenOfItsKeys) {
  const ClickCase& test = GetParam();
  const InIssue issue(test.issue);
  const content::Catalog catalog = catalog_here();
  const Click where = test.where(catalog);

  const ReaderRun keyed = run_reader(joined(test.before, test.keys));
  const ReaderRun clicked = run_reader(joined(test.before, {kClick}), {where});

  EXPECT_EQ(clicked.keys_of_clicks, std::vector<std::vector<KeyWord>>{test.keys});
  EXPECT_EQ(clicked.status, keyed.status);
  for (std::size_t at = 0; at < keyed.screen.size(); at += 2) {
    const int row = static_cast<int>(at / 160) + 1;
    const int column = static_cast<int>(at % 160) / 2 + 1;
    ASSERT_EQ(clicked.screen[at], keyed.screen[at]) << "row " << row << " column " << column;
    ASSERT_EQ(clicked.screen[at + 1], keyed.screen[at + 1])
        << "row " << row << " column " << column;
  }
  test.expect(catalog);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickKeysTest, ::testing::ValuesIn(click_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Clicks on what does nothing there leave the screen as it was, type no
// key, and the reader waits at rest as before.
struct IdleClick {
  const char* name;
  std::vector<KeyWord> before;
  std::function<Click(const content::Catalog&)> where;
};

class IdleClickTest : public ::testing::TestWithParam<IdleClick> {};

TEST_P(IdleClickTest, DoesNothing) {
  const InIssue issue(kVorne1);
  const content::Catalog catalog = catalog_here();
  const ReaderRun before = run_reader(GetParam().before);
  const ReaderRun clicked =
      run_reader(joined(GetParam().before, {kClick}), {GetParam().where(catalog)});
  EXPECT_TRUE(clicked.keys_of_clicks.empty());
  EXPECT_EQ(clicked.status, before.status);
  EXPECT_TRUE(clicked.screen == before.screen);
}

INSTANTIATE_TEST_SUITE_P(Clicks, IdleClickTest,
                         ::testing::ValuesIn(std::vector<IdleClick>{
                             {"BetweenBarEntries",
                              {},
                              [](const auto& c) {
                                return Click{layout::kBarRow, layout::last_column(c.bar[0]) + 1};
                              }},
                             {"UnderTheBar",
                              {},
                              [](const auto&) {
                                return Click{3, 8};
                              }},
                             {"OnTheBoxTitle",
                              {kEnter},
                              [](const auto& c) {
                                return Click{layout::kBoxTitleRow, c.menus[0].x + 4};
                              }},
                             {"OnTheBoxSide",
                              {kEnter},
                              [](const auto& c) {
                                return Click{layout::item_row(1), c.menus[0].x + 1};
                              }},
                             {"UnderTheItems",
                              {kEnter},
                              [](const auto& c) {
                                return Click{c.menus[0].bottom_row - 1, c.menus[0].x + 4};
                              }},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// A click made while another waits is dropped; keys typed after a click come
// after its keys.
TEST(ClickQueue, OneClickWaitsAtMost) {
  const InIssue issue(kVorne1);
  const content::Catalog catalog = catalog_here();
  platform::install_headless_backend();
  EXPECT_TRUE(platform::store_click(on_entry(catalog, 2)));
  EXPECT_FALSE(platform::store_click(on_entry(catalog, 3)));
  EXPECT_EQ(platform::take_click(), on_entry(catalog, 2));
  EXPECT_EQ(platform::take_click(), std::nullopt);
}

TEST(ClickQueue, KeysTypedAfterAClickFollowItsKeys) {
  const InIssue issue(kVorne1);
  const ReaderRun keyed = run_reader({kRight, kEnter, kDown});
  const ReaderRun clicked = run_reader({kClick, kDown}, {on_entry(catalog_here(), 2)});
  EXPECT_TRUE(clicked.screen == keyed.screen);
}

}  // namespace
