// The reader binary in a terminal that changes size under it: storms of
// resizes while paging, and a terminal too small for the screen and then
// large enough again, also while the reader is at rest. At the end the screen
// must be what the keys alone make.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;

using namespace reader_session;

constexpr auto kQuiet = 400ms;

// The article behind the first Introduction item: numbered body lines.
constexpr int kBodyLines = 100;

std::string body_line(int n) {
  return "Line " + std::to_string(n) + " of the long article";
}

std::string long_article() {
  return numbered_article("A Long Article", kBodyLines, body_line);
}

struct Size {
  int rows;
  int cols;
};
// Larger, smaller, narrower, shorter by one, far too small.
constexpr Size kStorm[] = {{30, 100}, {25, 80}, {24, 80},  {40, 132}, {10, 20},
                           {25, 79},  {26, 81}, {50, 200}, {1, 1},    {25, 80}};
constexpr int kStormRounds = 4;
constexpr Size kTooSmall = {20, 60};
constexpr std::string_view kWantedSize = "80x25";
constexpr Size kLarger = {30, 100};

using Cells = std::vector<e2e::TerminalCell>;

class ResizeTest : public ReaderSession {
 protected:
  void SetUp() override {
    ReaderSession::SetUp();
    if (IsSkipped()) return;
    std::ofstream(issue_.path() / kIntroArticleFile, std::ios::binary) << long_article();
  }

  // From the start to the first page of the long article.
  void open_article() {
    start();
    open_first_article();
  }

  void page_down(int times) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_PAGEDOWN));
  }

  Cells screen() const {
    Cells cells;
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kCols; ++col) cells.push_back(terminal_->cell(row, col));
    }
    return cells;
  }

  // The screen the same keys give in a terminal left alone.
  Cells calm_screen(int pages) {
    open_article();
    page_down(pages);
    EXPECT_TRUE(settles(kQuiet));
    Cells cells = screen();
    terminal_.reset();
    return cells;
  }

  // The text rows after that many pages, from the paging rule.
  void expect_window(int pages) const {
    const int top = 1 + kPageStep * pages;
    for (int i = 0; i < kTextRows; ++i) {
      const std::string line = body_line(top + i);
      EXPECT_EQ(terminal_->text(kFirstTextRow + i, 1, kClearedColumns),
                line + std::string(kClearedColumns - line.size(), ' '))
          << "row " << kFirstTextRow + i << "\n"
          << terminal_->screen_dump();
    }
  }

  void expect_same_screen(const Cells& expected) const {
    const Cells got = screen();
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const bool same = got[i].ch == expected[i].ch && got[i].fg_rgb == expected[i].fg_rgb &&
                        got[i].bg_rgb == expected[i].bg_rgb;
      if (!same && ++differing <= 5) {
        ADD_FAILURE() << "cell (" << i / kCols + 1 << "," << i % kCols + 1 << ") differs from "
                      << "the undisturbed run\n"
                      << terminal_->screen_dump();
      }
    }
    EXPECT_EQ(differing, 0);
  }

  // A terminal too small for the screen shows one line that asks for a larger one.
  bool shows_only_the_notice() const {
    int lines = 0;
    bool asks = false;
    for (int row = 1; row <= terminal_->rows(); ++row) {
      const std::string text = terminal_->row_text_trimmed(row);
      if (text.empty()) continue;
      ++lines;
      asks = text.find(kWantedSize) != std::string::npos;
    }
    return lines == 1 && asks;
  }

  // Beyond the 80x25 cells a larger terminal shows nothing.
  void expect_blank_beyond_the_screen() const {
    for (int row = 1; row <= terminal_->rows(); ++row) {
      const int first = row <= kRows ? kCols + 1 : 1;
      const int length = terminal_->cols() - first + 1;
      EXPECT_EQ(terminal_->text(row, first, length), std::string(length, ' '))
          << "row " << row << "\n"
          << terminal_->screen_dump();
    }
  }
};

TEST_F(ResizeTest, StormsOfResizesWhilePagingLeaveThePageTheKeysAsked) {
  constexpr int kPages = kStormRounds;
  const Cells calm = calm_screen(kPages);
  open_article();
  for (int round = 0; round < kStormRounds; ++round) {
    for (const Size size : kStorm) {
      terminal_->resize(size.rows, size.cols);
      terminal_->pump(1ms);
    }
    page_down(1);
  }
  terminal_->resize(kRows, kCols);
  ASSERT_TRUE(settles(kQuiet));
  expect_window(kPages);
  expect_same_screen(calm);

  // At rest, a size change still repaints at once.
  ASSERT_TRUE(at_rest());
  terminal_->resize(kLarger.rows, kLarger.cols);
  ASSERT_TRUE(settles(kQuiet));
  expect_window(kPages);
  expect_same_screen(calm);
  expect_blank_beyond_the_screen();
}

TEST_F(ResizeTest, TooSmallATerminalShowsANoticeAndTheScreenReturnsWhenItGrows) {
  constexpr int kPages = 2;
  const Cells calm = calm_screen(kPages);
  open_article();
  ASSERT_TRUE(at_rest());
  terminal_->resize(kTooSmall.rows, kTooSmall.cols);
  ASSERT_TRUE(shows([&] { return shows_only_the_notice(); }, "notice asking for 80x25 alone"));
  page_down(kPages);  // keys wait while the screen cannot be shown, and count once it can
  ASSERT_TRUE(settles(kQuiet));
  EXPECT_TRUE(shows_only_the_notice()) << terminal_->screen_dump();

  ASSERT_TRUE(at_rest());
  terminal_->resize(kLarger.rows, kLarger.cols);
  ASSERT_TRUE(settles(kQuiet));
  expect_window(kPages);
  expect_same_screen(calm);
  expect_blank_beyond_the_screen();
}

}  // namespace
