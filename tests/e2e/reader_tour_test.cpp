// A tour through the whole reader in a pseudo-terminal, over a copy of an
// issue: along the bar, into every menu, through every article (frame, first
// page, one page down and back), past the pictures shown before articles,
// through every background, and out through Quit. Every screen on the way is
// compared cell by cell, character and colours, with what the issue's
// catalog and the drawing rules make of it.
//
// It goes over the sample issue as Vorne #1 (no catalog file), the same with
// the built-in catalog written out by vorne-issue as its catalog file, and a
// second issue with a catalog file of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
constexpr int kFirstEntry = 1;

enum class TourIssue { kVorne1, kVorne1WrittenOut, kSecondIssue };

std::string issue_name(TourIssue issue) {
  switch (issue) {
    case TourIssue::kVorne1:
      return "Vorne1";
    case TourIssue::kVorne1WrittenOut:
      return "Vorne1WrittenOut";
    case TourIssue::kSecondIssue:
      return "SecondIssue";
  }
  return {};
}

const std::filesystem::path kSecondIssue = VORNE_SECOND_ISSUE;

const tour::Catalog& catalog_of(TourIssue issue) {
  static const tour::Catalog second = tour::catalog_from_file(kSecondIssue / "vorne.toml");
  return issue == TourIssue::kSecondIssue ? second : tour::vorne1_catalog();
}

// What `vorne-issue catalog DIR` prints; empty when the tool is not built.
std::optional<std::string> written_catalog(const std::filesystem::path& directory) {
#ifdef VORNE_ISSUE_BINARY
  const std::string command =
      std::string("'") + VORNE_ISSUE_BINARY + "' catalog '" + directory.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, count);
  }
  if (pclose(pipe) != 0) return std::nullopt;
  return text;
#else
  (void)directory;
  return std::nullopt;
#endif
}

class ReaderTourTest : public reader_session::ReaderSession {
 protected:
  // Sets up the issue's copy and starts the reader in it.
  void tour_over(TourIssue issue) {
    switch (issue) {
      case TourIssue::kVorne1:
        break;
      case TourIssue::kVorne1WrittenOut: {
        const std::optional<std::string> text = written_catalog(issue_.path());
        if (!text) GTEST_SKIP() << "vorne-issue is not built";
        std::ofstream(issue_.path() / "vorne.toml") << *text;
        break;
      }
      case TourIssue::kSecondIssue:
        use_issue(kSecondIssue);
        break;
    }
    catalog_ = &catalog_of(issue);
    background_ = catalog_->title_image;
    start();
  }

  ExpectedScreen background() const { return tour::image_screen(issue_.path() / background_); }

  ExpectedScreen bar_screen() const {
    ExpectedScreen screen = background();
    tour::draw_menu_bar(screen, main_choice_, *catalog_);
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
    ASSERT_TRUE(after(VTERM_KEY_ENTER, menu_screen(),
                      where(std::string(menu_->name) + " menu after " + label())));
  }

  // Every item in turn: an article read, a background chosen (but the one
  // showing, which would change nothing).
  void visit_every_item() {
    for (int item = 1; item <= static_cast<int>(menu_->items.size()); ++item) {
      ASSERT_NO_FATAL_FAILURE(move_menu_to(item));
      const MenuItem& chosen = menu_->items[static_cast<std::size_t>(item - 1)];
      if (chosen.action != ItemAction::kSetBackground) {
        ASSERT_NO_FATAL_FAILURE(read_article());
      } else if (chosen.file != background_) {
        ASSERT_NO_FATAL_FAILURE(choose_background());
      }
    }
  }

  void leave_menu() {
    const std::string name(menu_->name);
    menu_ = nullptr;
    ASSERT_TRUE(after(VTERM_KEY_ESCAPE, bar_screen(), where("bar after leaving " + name)));
  }

  void quit() {
    ASSERT_NO_FATAL_FAILURE(move_bar_to(static_cast<int>(catalog_->bar.size())));
    ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
    const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(terminal_->on_alternate_screen());
    EXPECT_EQ(tour::differences(*terminal_, tour::banner_screen(*catalog_)), "")
        << terminal_->screen_dump();
    EXPECT_EQ(terminal_->cursor(), (e2e::CursorPosition{2, 1}));
  }

  const tour::Catalog* catalog_ = nullptr;
  std::string background_;
  int main_choice_ = kFirstEntry;
  const SectionMenu* menu_ = nullptr;
  int choice_ = 1;
  ExpectedScreen menu_base_;
};

struct MenuTour {
  TourIssue issue;
  std::string menu;
};

void PrintTo(const MenuTour& tour, std::ostream* os) {
  *os << issue_name(tour.issue) << " " << tour.menu;
}

class ReaderTourMenuTest : public ReaderTourTest, public testing::WithParamInterface<MenuTour> {};

TEST_P(ReaderTourMenuTest, OpensEveryItemAndLeavesThroughQuit) {
  ASSERT_NO_FATAL_FAILURE(tour_over(GetParam().issue));
  if (IsSkipped()) return;
  const SectionMenu& menu = tour::menu_named(*catalog_, GetParam().menu);
  ASSERT_NO_FATAL_FAILURE(starts_on_the_title_screen());
  ASSERT_NO_FATAL_FAILURE(open_menu(menu));
  ASSERT_NO_FATAL_FAILURE(visit_every_item());
  ASSERT_NO_FATAL_FAILURE(leave_menu());
  ASSERT_NO_FATAL_FAILURE(quit());
}

std::vector<MenuTour> every_menu() {
  std::vector<MenuTour> tours;
  for (const TourIssue issue :
       {TourIssue::kVorne1, TourIssue::kVorne1WrittenOut, TourIssue::kSecondIssue}) {
    for (const SectionMenu& menu : catalog_of(issue).menus) tours.push_back({issue, menu.name});
  }
  return tours;
}

INSTANTIATE_TEST_SUITE_P(Menus, ReaderTourMenuTest, testing::ValuesIn(every_menu()),
                         [](const testing::TestParamInfo<MenuTour>& info) {
                           std::string name = issue_name(info.param.issue) + "_";
                           for (const char c : info.param.menu) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// Each background is chosen while another one shows, so that every choice
// changes the screen; then another menu and one of its articles come back
// over it.
struct Visit {
  int background_item;
  std::string_view menu;
  int item;
};

struct BackgroundTour {
  TourIssue issue;
  std::string_view background_menu;
  std::vector<Visit> visits;
};

void PrintTo(const BackgroundTour& tour, std::ostream* os) {
  *os << issue_name(tour.issue);
}

class ReaderTourBackgroundTest : public ReaderTourTest,
                                 public testing::WithParamInterface<BackgroundTour> {};

TEST_P(ReaderTourBackgroundTest, EachBackgroundStaysBehindTheBarMenusAndViewer) {
  ASSERT_NO_FATAL_FAILURE(tour_over(GetParam().issue));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(starts_on_the_title_screen());
  for (const Visit& visit : GetParam().visits) {
    ASSERT_NO_FATAL_FAILURE(open_menu(tour::menu_named(*catalog_, GetParam().background_menu)));
    ASSERT_NO_FATAL_FAILURE(move_menu_to(visit.background_item));
    ASSERT_NO_FATAL_FAILURE(choose_background());
    ASSERT_NO_FATAL_FAILURE(leave_menu());
    ASSERT_NO_FATAL_FAILURE(open_menu(tour::menu_named(*catalog_, visit.menu)));
    ASSERT_NO_FATAL_FAILURE(move_menu_to(visit.item));
    ASSERT_NO_FATAL_FAILURE(read_article());
    ASSERT_NO_FATAL_FAILURE(leave_menu());
  }
  ASSERT_NO_FATAL_FAILURE(quit());
}

const std::vector<Visit> kVorne1Visits = {
    {2, "Introduction", 1},
    {3, "Articles", 6},  // the picture must not stay behind the menu
    {1, "Pinion", 2},
};

INSTANTIATE_TEST_SUITE_P(
    Issues, ReaderTourBackgroundTest,
    testing::Values(BackgroundTour{TourIssue::kVorne1, "Art", kVorne1Visits},
                    BackgroundTour{TourIssue::kVorne1WrittenOut, "Art", kVorne1Visits},
                    BackgroundTour{TourIssue::kSecondIssue,
                                   "Gallery",
                                   {
                                       {1, "Stories", 4},  // the picture, then its article
                                       {2, "Letters", 3},
                                       {1, "Stories", 1},
                                   }}),
    [](const testing::TestParamInfo<BackgroundTour>& info) {
      return issue_name(info.param.issue);
    });

// The catalog vorne-issue writes out for Vorne #1 states, by the rules, the
// tables the tour expects of Vorne #1.
TEST(ReaderTourCatalog, TheWrittenOutCatalogStatesVorne1sTables) {
  e2e::ScratchDirectory issue;
  issue.copy_files_from(VORNE_SAMPLE_ISSUE);
  const std::optional<std::string> text = written_catalog(issue.path());
  if (!text) GTEST_SKIP() << "vorne-issue is not built";
  std::ofstream(issue.path() / "vorne.toml") << *text;
  EXPECT_EQ(tour::catalog_from_file(issue.path() / "vorne.toml"), tour::vorne1_catalog());
}

}  // namespace
