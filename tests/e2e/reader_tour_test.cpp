// A tour through the whole reader in a pseudo-terminal, over a copy of the
// sample issue: along the bar, into every menu, through every article (frame,
// first page, one page down and back), past the picture before the
// Thanksgiving story, through every Art background, and out through Quit.
// Every screen on the way is compared cell by cell, character and colours.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/reader_session.h"
#include "e2e/tour_expectations.h"

namespace {

using namespace std::chrono_literals;
using tour::ExpectedScreen;
using tour::ItemAction;
using tour::MenuItem;
using tour::SectionMenu;

using reader_session::kExitTimeout;
using reader_session::kScreenTimeout;
using reader_session::kTitleImageFile;
constexpr int kFirstEntry = 1;

class ReaderTourTest : public reader_session::ReaderSession {
 protected:
  void SetUp() override {
    ReaderSession::SetUp();
    if (IsSkipped()) return;
    start();
  }

  ExpectedScreen background() const { return tour::image_screen(issue_.path() / background_); }

  ExpectedScreen bar_screen() const {
    ExpectedScreen screen = background();
    tour::draw_menu_bar(screen, main_choice_);
    return screen;
  }

  ExpectedScreen menu_screen() const {
    ExpectedScreen screen = menu_base_;
    tour::draw_menu_box(screen, *menu_, choice_);
    return screen;
  }

  std::string where(std::string_view what) const {
    return std::string(what) + " (background " + background_ + ")";
  }

  testing::AssertionResult shows(const ExpectedScreen& expected, const std::string& what) {
    if (terminal_->wait_until([&] { return tour::differences(*terminal_, expected).empty(); },
                              kScreenTimeout)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "no " << what << ":\n"
           << tour::differences(*terminal_, expected) << terminal_->screen_dump();
  }

  // A key whose screen is already showing would prove nothing, so that counts as a failure.
  testing::AssertionResult after(VTermKey key, const ExpectedScreen& expected,
                                 const std::string& what) {
    if (tour::differences(*terminal_, expected).empty()) {
      return testing::AssertionFailure() << what << " is on the screen before the key";
    }
    if (!terminal_->send_key(key)) return testing::AssertionFailure() << "cannot type a key";
    return shows(expected, what);
  }

  void starts_on_the_title_screen() {
    ASSERT_TRUE(shows(bar_screen(), where("title screen")));
    ASSERT_TRUE(terminal_->on_alternate_screen());
  }

  void move_bar_to(int entry) {
    while (main_choice_ != entry) {
      const bool right = main_choice_ < entry;
      main_choice_ += right ? 1 : -1;
      ASSERT_TRUE(after(right ? VTERM_KEY_RIGHT : VTERM_KEY_LEFT, bar_screen(),
                        where("bar with entry " + std::to_string(main_choice_) + " lit")));
    }
  }

  // From the bar: the box lies over the bar and the background.
  void open_menu(const SectionMenu& menu) {
    ASSERT_NO_FATAL_FAILURE(move_bar_to(menu.bar_entry));
    menu_ = &menu;
    choice_ = 1;
    menu_base_ = bar_screen();
    ASSERT_TRUE(after(VTERM_KEY_ENTER, menu_screen(), where(std::string(menu.name) + " menu")));
  }

  void move_menu_to(int item) {
    while (choice_ != item) {
      const bool down = choice_ < item;
      choice_ += down ? 1 : -1;
      ASSERT_TRUE(after(down ? VTERM_KEY_DOWN : VTERM_KEY_UP, menu_screen(),
                        where(std::string(menu_->name) + " menu on " + label())));
    }
  }

  std::string label() const {
    return std::string(menu_->items[static_cast<std::size_t>(choice_ - 1)].label);
  }

  // Enter on the highlighted article, a page down and back where it scrolls,
  // and Escape to the box redrawn over the background.
  void read_article() {
    const MenuItem& item = menu_->items[static_cast<std::size_t>(choice_ - 1)];
    ASSERT_NE(item.action, ItemAction::kSetBackground);
    tour::ViewerScreen viewer(tour::read_article(issue_.path() / item.file, item.marker));
    const std::string name = "\"" + label() + "\" (" + viewer.article().title + ")";
    if (item.action == ItemAction::kShowPictureThenArticle) {
      ASSERT_TRUE(after(VTERM_KEY_ENTER, tour::image_screen(issue_.path() / item.picture),
                        "picture " + std::string(item.picture) + " before " + name));
      // Any key goes on to the article, Escape too.
      ASSERT_TRUE(after(VTERM_KEY_ESCAPE, viewer.screen(), "first page of " + name));
    } else {
      ASSERT_TRUE(after(VTERM_KEY_ENTER, viewer.screen(), "first page of " + name));
    }
    if (viewer.scrolls()) {
      viewer.page_down();
      ASSERT_TRUE(after(VTERM_KEY_PAGEDOWN, viewer.screen(), "second page of " + name));
      viewer.page_up();
      ASSERT_TRUE(after(VTERM_KEY_PAGEUP, viewer.screen(), "first page again of " + name));
    }
    menu_base_ = background();
    ASSERT_TRUE(after(VTERM_KEY_ESCAPE, menu_screen(),
                      where(std::string(menu_->name) + " menu after " + name)));
  }

  void choose_background() {
    const MenuItem& item = menu_->items[static_cast<std::size_t>(choice_ - 1)];
    ASSERT_EQ(item.action, ItemAction::kSetBackground);
    background_ = item.file;
    menu_base_ = background();
    ASSERT_TRUE(after(VTERM_KEY_ENTER, menu_screen(), where("Art menu after " + label())));
  }

  void leave_menu() {
    const std::string name(menu_->name);
    menu_ = nullptr;
    ASSERT_TRUE(after(VTERM_KEY_ESCAPE, bar_screen(), where("bar after leaving " + name)));
  }

  void quit() {
    ASSERT_NO_FATAL_FAILURE(move_bar_to(tour::kQuitEntry));
    ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
    const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(terminal_->on_alternate_screen());
    EXPECT_EQ(tour::differences(*terminal_, tour::banner_screen()), "") << terminal_->screen_dump();
    EXPECT_EQ(terminal_->cursor(), (e2e::CursorPosition{2, 1}));
  }

  std::string background_{kTitleImageFile};
  int main_choice_ = kFirstEntry;
  const SectionMenu* menu_ = nullptr;
  int choice_ = 1;
  ExpectedScreen menu_base_;
};

class ReaderTourMenuTest : public ReaderTourTest,
                           public testing::WithParamInterface<std::string_view> {};

TEST_P(ReaderTourMenuTest, OpensEveryItemAndLeavesThroughQuit) {
  const SectionMenu& menu = tour::menu_named(GetParam());
  ASSERT_NO_FATAL_FAILURE(starts_on_the_title_screen());
  ASSERT_NO_FATAL_FAILURE(open_menu(menu));
  for (int item = 1; item <= static_cast<int>(menu.items.size()); ++item) {
    ASSERT_NO_FATAL_FAILURE(move_menu_to(item));
    ASSERT_NO_FATAL_FAILURE(read_article());
  }
  ASSERT_NO_FATAL_FAILURE(leave_menu());
  ASSERT_NO_FATAL_FAILURE(quit());
}

INSTANTIATE_TEST_SUITE_P(ArticleMenus, ReaderTourMenuTest,
                         testing::Values("Introduction", "Articles", "Pinion", "MemberList"),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                           return std::string(info.param);
                         });

// Each background is chosen while another one shows, so that every choice
// changes the screen; then another menu and one of its articles come back
// over it.
TEST_F(ReaderTourTest, EachArtBackgroundStaysBehindTheBarMenusAndViewer) {
  struct Visit {
    int art_item;
    std::string_view menu;
    int item;
  };
  constexpr Visit kVisits[] = {
      {2, "Introduction", 1},
      {3, "Articles", 6},  // the picture must not stay behind the menu
      {1, "Pinion", 2},
  };
  ASSERT_NO_FATAL_FAILURE(starts_on_the_title_screen());
  for (const Visit& visit : kVisits) {
    ASSERT_NO_FATAL_FAILURE(open_menu(tour::menu_named("Art")));
    ASSERT_NO_FATAL_FAILURE(move_menu_to(visit.art_item));
    ASSERT_NO_FATAL_FAILURE(choose_background());
    ASSERT_NO_FATAL_FAILURE(leave_menu());
    ASSERT_NO_FATAL_FAILURE(open_menu(tour::menu_named(visit.menu)));
    ASSERT_NO_FATAL_FAILURE(move_menu_to(visit.item));
    ASSERT_NO_FATAL_FAILURE(read_article());
    ASSERT_NO_FATAL_FAILURE(leave_menu());
  }
  ASSERT_NO_FATAL_FAILURE(quit());
}

}  // namespace
