// The reader with --mouse in a pseudo-terminal: the mouse's reports asked for
// while it runs and switched off at the end, at a stop and on a fault; clicks
// on the bar, a menu and the viewer doing what their keys do; and without the
// option no reports asked for, the terminal keeping the mouse.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "e2e/reader_session.h"

namespace {

using namespace reader_session;

// Where Vorne #1's screens take clicks.
constexpr int kArticlesColumn = 23;
constexpr int kExitHelpColumn = 52;  // "[ESC] To Exit" on the help row
constexpr int kOutsideRow = 20;
constexpr int kOutsideColumn = 70;

class ReaderMouseTest : public ReaderSession {
 protected:
  void start_with_mouse(bool shell_job = false) {
    e2e::PtyOptions options = session_options();
    options.arguments.insert(options.arguments.begin(), "--mouse");
    options.as_a_shell_job = shell_job;
    start(std::move(options));
  }
  bool reports_asked() const {
    return terminal_->mouse_reports() && terminal_->sgr_mouse_reports();
  }
  bool reports_off() const {
    return !terminal_->mouse_reports() && !terminal_->sgr_mouse_reports();
  }
};

TEST_F(ReaderMouseTest, ClicksOpenAndGoBackWhileReportsAreAskedFor) {
  start_with_mouse();
  ASSERT_TRUE(shows_bar());
  EXPECT_TRUE(reports_asked());

  ASSERT_TRUE(terminal_->send_click(kBarRow, kIntroductionColumn + 3));
  ASSERT_TRUE(shows_introduction_menu("the menu a click opened"));
  ASSERT_TRUE(terminal_->send_click(kFirstItemRow, kIntroductionItemColumn + 2));
  ASSERT_TRUE(shows_viewer());
  const std::string first_row = terminal_->row_text(kFirstTextRow);
  // The lower half: a page down, which the wheel's Up brings back a line of.
  ASSERT_TRUE(terminal_->send_click(kFirstTextRow + kTextRows - 1, 1));
  ASSERT_TRUE(shows([&] { return terminal_->row_text(kFirstTextRow) != first_row; }, "page down"));
  ASSERT_TRUE(terminal_->send_click(kFirstTextRow, 1));
  ASSERT_TRUE(shows([&] { return terminal_->row_text(kFirstTextRow) == first_row; }, "page up"));
  ASSERT_TRUE(terminal_->send_click(kHelpRow, kExitHelpColumn));
  ASSERT_TRUE(shows_introduction_menu("the menu again"));
  ASSERT_TRUE(terminal_->send_click(kOutsideRow, kOutsideColumn));
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_click(kBarRow, kArticlesColumn));
  // The box of Articles over the bar, its title over the entry.
  ASSERT_TRUE(shows(
      [&] {
        return terminal_->row_text(kBarRow).find("█      Articles      █") != std::string::npos;
      },
      "Articles' menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(shows([&] { return lit(kBarRow, kArticlesColumn, "Articles"); }, "the bar"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_LEFT));
  ASSERT_TRUE(shows_bar());

  const std::optional<int> status = quit();
  ASSERT_TRUE(status.has_value()) << terminal_->screen_dump();
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(reports_off());
  expect_terminal_restored();
}

TEST_F(ReaderMouseTest, TheWheelScrollsWithReportsToo) {
  start_with_mouse();
  open_first_article();
  const std::string first_row = terminal_->row_text(kFirstTextRow);
  const std::string second_row = terminal_->row_text(kFirstTextRow + 1);
  ASSERT_TRUE(terminal_->send_wheel(false));
  ASSERT_TRUE(shows([&] { return terminal_->row_text(kFirstTextRow) == second_row; }, "line down"));
  ASSERT_TRUE(terminal_->send_wheel(true));
  ASSERT_TRUE(shows([&] { return terminal_->row_text(kFirstTextRow) == first_row; }, "line up"));
}

TEST_F(ReaderMouseTest, ReportsAreOffWhileStoppedAndAfterAFault) {
  start_with_mouse(/*shell_job=*/true);
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(reports_asked());
  terminal_->send_signal(SIGTSTP);
  ASSERT_TRUE(terminal_->wait_until([&] { return terminal_->stopped(); }, kScreenTimeout));
  ASSERT_TRUE(settles(kRestStretch));
  EXPECT_TRUE(reports_off());
  terminal_->send_signal(SIGCONT);
  ASSERT_TRUE(shows([&] { return reports_asked(); }, "reports asked for again"));
  ASSERT_TRUE(shows_bar());

  // A signal a fault raises, sent from outside; not SIGSEGV, which a
  // sanitized build's own handler takes first.
  terminal_->send_signal(SIGABRT);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(reports_off());
}

TEST_F(ReaderMouseTest, WithoutTheOptionTheTerminalKeepsTheMouse) {
  start();
  ASSERT_TRUE(shows_bar());
  EXPECT_FALSE(terminal_->mouse_reports());
  EXPECT_FALSE(terminal_->sgr_mouse_reports());
  // The terminal sends nothing for a click; a key after it finds the bar as it was.
  ASSERT_TRUE(terminal_->send_click(kBarRow, kArticlesColumn));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  EXPECT_TRUE(shows_introduction_menu("Introduction's menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ESCAPE));
  ASSERT_TRUE(shows_bar());
  const std::optional<int> status = quit();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(terminal_->mouse_reports());
}

}  // namespace
