#include "app/viewer_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "app/reader_state.h"
#include "console/text_screen.h"
#include "reader_run.h"
#include "screen_checks.h"

namespace {

using namespace testing_screen;

struct Span {
  int first, last;
  std::string text;  // one character per column, or a single repeated one
  std::uint8_t attribute;
};

void expect_spans(int row, const std::vector<Span>& spans) {
  for (const Span& s : spans) {
    for (int c = s.first; c <= s.last; ++c) {
      const char expected = s.text.size() == 1 ? s.text[0] : s.text[c - s.first];
      EXPECT_EQ(char_at(row, c), static_cast<std::uint8_t>(expected)) << row << "," << c;
      EXPECT_EQ(attr_at(row, c), s.attribute) << row << "," << c;
    }
  }
}

void draw_frame() {
  console::set_color(15, 0);
  console::clear_screen();
  app::DrawViewerFrame();
}

void draw(const std::string& title, const std::string& author) {
  reader_run::run(
      [&] {
        app::reader_state().article_title = title;
        app::reader_state().article_author = author;
        draw_frame();
      },
      {});
}

TEST(ViewerFrameTest, RowsAndColumnsOfTheFrame) {
  draw("", "");
  expect_spans(1, {{1, 80, "\xDC", 0x08}});
  expect_spans(2, {{1, 8, "  Title ", 0x70},
                   {9, 9, "\xDD", 0x08},
                   {10, 26, " ", 0x08},
                   {27, 27, "\xDE", 0x0F},
                   {28, 36, "  Author ", 0x70},
                   {37, 37, "\xDD", 0x08},
                   {38, 54, " ", 0x08},
                   {55, 55, "\xDE", 0x0F},
                   {56, 60, "  1% ", 0x70},
                   {61, 61, "\xDD", 0x08},
                   {62, 71, "\xFE", 0x02},
                   {72, 72, "\xDE", 0x0F},
                   {73, 80, " 1oo%   ", 0x70}});
  expect_spans(3, {{1, 80, "\xDF", 0x0F}});
  expect_spans(23, {{1, 2, "\xDF\xDB", 0x08},
                    {3, 16, "\xB2\xB1\xB0           ", 0x78},
                    {17, 64, "Up, Down, PgUp, PgDown To Scroll - [ESC] To Exit", 0x70},
                    {65, 78, "           \xB0\xB1\xB2", 0x78},
                    {79, 80, "\xDB\xDC", 0x08}});
  for (int row : {4, 12, 22, 24, 25}) expect_spans(row, {{1, 80, " ", 0x0F}});
  EXPECT_EQ(console::text_screen().attribute, 0x02);
  EXPECT_EQ(console::text_screen().cursor_row, 3);
  EXPECT_EQ(console::text_screen().cursor_column, 1);
}

TEST(ViewerFrameTest, TitleOf17StaysInItsField) {
  draw("Seventeen chars!!", "Someone");
  expect_spans(2, {{10, 26, "Seventeen chars!!", 0x02},
                   {27, 27, "\xDE", 0x0F},
                   {38, 44, "Someone", 0x02},
                   {45, 54, " ", 0x08}});
}

TEST(ViewerFrameTest, TitleOf18CoversTheEdge) {
  draw("Eighteen chars!!!!", "x");
  expect_spans(2, {{10, 27, "Eighteen chars!!!!", 0x02}, {28, 36, "  Author ", 0x70}});
}

TEST(ViewerFrameTest, AuthorCoversALongTitleForItsOwnLengthOnly) {
  const std::string title = "0123456789abcdefghijklmnopqrstuvwxyzABCD";  // 40
  draw(title, "Polvx");
  expect_spans(2, {{10, 37, title.substr(0, 28), 0x02},
                   {38, 42, "Polvx", 0x02},
                   {43, 49, title.substr(33, 7), 0x02},
                   {50, 54, " ", 0x08}});
}

TEST(ViewerFrameTest, TitleTooLongForRow2MovesWholeToRow3) {
  const std::string title(72, 'T');
  draw(title, "Au");
  expect_spans(2, {{10, 26, " ", 0x08}, {38, 39, "Au", 0x02}});
  expect_spans(3, {{1, 72, "T", 0x02}, {73, 80, "\xDF", 0x0F}});
}

TEST(ViewerFrameTest, LongAuthorRunsOverTheBar) {
  draw("t", std::string(30, 'a'));
  expect_spans(2, {{38, 67, "a", 0x02}, {68, 71, "\xFE", 0x02}, {72, 72, "\xDE", 0x0F}});
}

}  // namespace
