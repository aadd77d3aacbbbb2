#include "app/show_article.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reader_state.h"
#include "case_names.h"
#include "console/input_file.h"
#include "console/program.h"
#include "console/text_screen.h"
#include "content/catalog.h"
#include "reader_run.h"
#include "screen_checks.h"
#include "temp_directory.h"

namespace {

using namespace reader_run;
using namespace testing_screen;

constexpr int kLightGreen = 0x0A;
constexpr int kGreen = 0x02;

std::string body_line(int n) {
  return "body line " + std::to_string(n);
}

std::vector<std::string> body(int lines) {
  std::vector<std::string> result;
  for (int n = 1; n <= lines; ++n) result.push_back(body_line(n));
  return result;
}

// An article file: other lines first, then the article at Begin1.
std::string article(const std::string& count_line, const std::vector<std::string>& lines,
                    bool with_end = true) {
  std::vector<std::string> file = {"Begin0", "Other",  "Someone", "2",         "--",       "x",
                                   "<EOF>",  "Begin1", "A Title", "An Author", count_line, "----"};
  file.insert(file.end(), lines.begin(), lines.end());
  if (with_end) file.push_back("<EOF>");
  return crlf_lines(file);
}

struct AfterReturn {
  bool returned = false;
  float window_top = 0, window_bottom = 0;
  bool channel_open = true;
};
AfterReturn after;

void show_article_body() {
  app::ReaderState& reader = app::reader_state();
  app::set_start_values(reader, content::vorne1_catalog());
  reader.article_file = "art.dat";
  reader.article_marker = "Begin1";
  after = AfterReturn{};
  app::ShowArticle();
  after = {true, reader.window_top, reader.window_bottom, console::input_is_open()};
  console::end_program();
}

class ShowArticleTest : public ::testing::Test {
 protected:
  Outcome show(const std::string& bytes, std::vector<KeyWord> keys) {
    dir_.write("art.dat", bytes);
    return run(show_article_body, std::move(keys));
  }
  // Rows 4 on show the body lines first..last, each alone on its row.
  static void expect_window(int first, int last) {
    for (int n = first; n <= last; ++n) {
      const std::string text = body_line(n);
      EXPECT_EQ(row_text(4 + n - first), text + std::string(80 - text.size(), ' ')) << n;
    }
  }
  static int squares(int colour) {
    int count = 0;
    for (int c = 62; c <= 71; ++c) {
      EXPECT_EQ(char_at(2, c), 0xFE);
      if (attr_at(2, c) == colour) ++count;
    }
    return count;
  }
  TempDirectory dir_;
};

TEST_F(ShowArticleTest, ShortArticleShowsAFullBarAndWaitsForEscape) {
  const Outcome o = show(article("6", body(5)), {kNothing, kDown, kPageDown, kUp});
  EXPECT_EQ(o.status, 129);
  expect_window(1, 5);
  for (int row = 9; row <= 21; ++row) EXPECT_EQ(row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(squares(kLightGreen), 10);
  EXPECT_EQ(text_at(2, 10, 16), "A Title");
  EXPECT_EQ(text_at(2, 38, 46), "An Author");
}

TEST_F(ShowArticleTest, EscapeResetsTheWindowAndClosesTheChannel) {
  const Outcome o = show(article("101", body(100)), {kPageDown, kPageDown, kEscape});
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(after.returned);
  EXPECT_EQ(after.window_top, 1);
  EXPECT_EQ(after.window_bottom, 18);
  EXPECT_FALSE(after.channel_open);
  EXPECT_EQ(app::reader_state().article_title, "A Title");
}

struct ScrollCase {
  const char* name;
  std::vector<KeyWord> keys;
  int first_shown, last_shown;
  float window_top, window_bottom;
  int light_squares;
};

class ScrollTest : public ShowArticleTest, public ::testing::WithParamInterface<ScrollCase> {};

// An article of 100 body lines whose count is 101: every line can be reached.
TEST_P(ScrollTest, ShowsTheWindowAndTheBar) {
  const ScrollCase& c = GetParam();
  show(article("101", body(100)), c.keys);
  expect_window(c.first_shown, c.last_shown);
  EXPECT_EQ(app::reader_state().window_top, c.window_top);
  EXPECT_EQ(app::reader_state().window_bottom, c.window_bottom);
  EXPECT_EQ(squares(kLightGreen), c.light_squares);
}

const std::vector<KeyWord> kFivePages = {kPageDown, kPageDown, kPageDown, kPageDown, kPageDown};

std::vector<KeyWord> then(std::vector<KeyWord> keys, std::vector<KeyWord> more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrollTest,
    ::testing::Values(
        ScrollCase{"FirstPage", {kNothing, letter('x')}, 1, 18, 1, 18, 0},
        ScrollCase{"Down", {kDown}, 2, 19, 2, 19, 1},
        ScrollCase{"UpOnFirstPage", {kUp}, 1, 18, 1, 18, 1},
        ScrollCase{"PageDown", {kPageDown}, 18, 35, 18, 35, 3},
        ScrollCase{"PageDownTwice", {kPageDown, kPageDown}, 35, 52, 35, 52, 5},
        ScrollCase{
            "PageDownFourTimes", {kPageDown, kPageDown, kPageDown, kPageDown}, 69, 86, 69, 86, 8},
        ScrollCase{"FifthPageDownIsClamped", kFivePages, 83, 100, 83, 101, 10},
        ScrollCase{"DownAtTheEndKeepsTheScreen", then(kFivePages, {kDown}), 83, 100, 83, 100, 10},
        ScrollCase{"UpAfterTheEnd", then(kFivePages, {kDown, kUp}), 82, 99, 82, 99, 9},
        ScrollCase{"PageUpAfterTheEnd", then(kFivePages, {kPageUp}), 66, 83, 66, 83, 8},
        ScrollCase{"PageUpToTheTop", {kPageDown, kPageUp, kPageUp}, 1, 18, 1, 18, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowArticleTest, UpRepaintsTheBarBeforeTheSquares) {
  show(article("101", body(100)), then(kFivePages, {kDown, kUp}));
  for (int c = 62; c <= 70; ++c) EXPECT_EQ(attr_at(2, c), kLightGreen) << c;
  EXPECT_EQ(attr_at(2, 71), kGreen);
}

TEST_F(ShowArticleTest, PageDownWhoseBottomIsTheCountTakesBothBackByOne) {
  // Count 36: PgDown gives top 18, bottom 35; the next gives bottom 52 -> clamped.
  // With count 35 a PgDown lands on bottom 35 exactly.
  show(article("35", body(40)), {kPageDown});
  expect_window(1, 18);  // the text stays
  EXPECT_EQ(app::reader_state().window_top, 17);
  EXPECT_EQ(app::reader_state().window_bottom, 34);
  EXPECT_EQ(squares(kLightGreen), 10);
}

TEST_F(ShowArticleTest, RedrawClearsOnly79ColumnsSoColumn80Stays) {
  std::vector<std::string> lines = body(30);
  lines[1] = std::string(79, 'X') + "Z";  // body line 2, on row 5 of the first page
  lines[2] = "ten chars!";
  show(article("31", lines), {kDown});
  EXPECT_EQ(row_text(4), std::string(79, 'X') + "Z");
  EXPECT_EQ(row_text(5), "ten chars!" + std::string(69, ' ') + "Z");
}

TEST_F(ShowArticleTest, BeginSentinelIsPrintedOnTheFirstPageButStopsARedraw) {
  std::vector<std::string> lines = body(30);
  lines[4] = "<BOF>";  // body line 5
  show(article("31", lines), {kNothing, letter('q')});
  EXPECT_EQ(text_at(8, 1, 5), "<BOF>");
  show(article("31", lines), {kDown});
  expect_window(2, 4);                          // rows 4-6 redrawn
  EXPECT_EQ(text_at(7, 1, 11), "body line 4");  // the first page's row 7 stays
  EXPECT_EQ(text_at(8, 1, 5), "<BOF>");
  EXPECT_EQ(squares(kLightGreen), 6);  // 19 / 3.1
}

TEST_F(ShowArticleTest, CountLineForms) {
  show(article("   57  ", body(60)), {kNothing, letter('q')});
  expect_window(1, 18);  // line 5 of the article was dropped
  std::vector<std::string> file = {"Begin1", "T", "A", "57, word", "fifth line"};
  const std::vector<std::string> lines = body(60);
  file.insert(file.end(), lines.begin(), lines.end());
  file.push_back("<EOF>");
  show(crlf_lines(file), {kDown});
  EXPECT_EQ(text_at(4, 1, 11), "body line 1");  // window 2-19: "fifth line" is line 1
  show(crlf_lines(file), {kNothing, letter('q')});
  EXPECT_EQ(text_at(4, 1, 10), "fifth line");
}

TEST_F(ShowArticleTest, MarkerMustMatchExactly) {
  std::string bytes = crlf_lines({"Begin1 ", "Wrong", "W", "6", "--", "wrong body", "<EOF>"});
  bytes += article("6", body(5));
  show(bytes, {kNothing});
  EXPECT_EQ(text_at(2, 10, 16), "A Title");
}

TEST_F(ShowArticleTest, LongLinesMoveTheFollowingLinesDownOnTheFirstPage) {
  std::vector<std::string> lines = body(10);
  lines[0] = std::string(100, 'L');
  show(article("11", lines), {kNothing});
  EXPECT_EQ(row_text(4), std::string(80, 'L'));
  EXPECT_EQ(text_at(5, 1, 21), std::string(20, 'L') + ' ');
  EXPECT_EQ(text_at(6, 1, 11), "body line 2");
}

struct FailureCase {
  const char* name;
  std::string bytes;  // empty: no file at all
  std::vector<KeyWord> keys;
  int status;
};

class ViewerFailureTest : public ShowArticleTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ViewerFailureTest, EndsWithTheRunTimeError) {
  const FailureCase& c = GetParam();
  if (c.bytes.empty()) {
    EXPECT_EQ(run(show_article_body, c.keys).status, c.status);
  } else {
    EXPECT_EQ(show(c.bytes, c.keys).status, c.status);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ViewerFailureTest,
    ::testing::Values(
        FailureCase{"MissingFile", "", {letter('k')}, 53},
        FailureCase{"NoMarker", crlf_lines({"Begin2", "T"}), {letter('k')}, 62},
        FailureCase{"EndInsideHeader", crlf_lines({"Begin1", "T", "A"}), {letter('k')}, 62},
        FailureCase{"NoEndLineScrolledToTheEnd",
                    article("40", body(30), false),
                    {kPageDown, letter('k')},
                    62},
        FailureCase{
            "CountZeroWithAScrollKeyWaiting", article("0", body(3)), {kDown, letter('k')}, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowArticleTest, NoMarkerLeavesTheScreenUncleared) {
  dir_.write("art.dat", crlf_lines({"Begin2", "T"}));
  platform::HeadlessBackend& backend = fresh_run();
  backend.typed = {letter('k')};
  console::run_program([] {
    fill_screen('.', 0x07);
    show_article_body();
  });
  EXPECT_EQ(row_text(10), std::string(80, '.'));
}

TEST_F(ShowArticleTest, NoEndLineFirstPageStopsQuietlyAtTheEndOfTheData) {
  const Outcome o = show(article("6", body(5), false), {kNothing, kEscape});
  EXPECT_EQ(o.status, 0);
}

}  // namespace
