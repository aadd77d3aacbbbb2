// The reader binary in a pseudo-terminal: the title screen with its menu bar,
// moving along the bar, and leaving through "Quit".
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/reader_session.h"
#include "e2e/tour_expectations.h"

namespace {

using reader_session::kExitTimeout;
using reader_session::kScreenTimeout;
using tour::ExpectedScreen;

constexpr std::uintmax_t kImageHeaderSize = 7;
constexpr std::uintmax_t kImageSize = kImageHeaderSize + 2 * tour::kRows * tour::kCols;

// Bar entries counted from 0 here, from 1 in the tour's drawing.
constexpr int kIntroduction = 0;
constexpr int kMemberList = 4;
constexpr int kQuit = 5;

class ReaderStartTest : public reader_session::ReaderSession {
 protected:
  void SetUp() override {
    ReaderSession::SetUp();
    if (IsSkipped()) return;
    title_image_ = issue_.path() / reader_session::kTitleImageFile;
    ASSERT_EQ(std::filesystem::file_size(title_image_), kImageSize) << "the sample title image";
    start();
  }

  // Waits for the title image with the bar's labels over row 2, one of them lit.
  testing::AssertionResult shows_title_screen(int highlighted) {
    ExpectedScreen expected = tour::image_screen(title_image_);
    tour::draw_menu_bar(expected, highlighted + 1);
    if (terminal_->wait_until([&] { return tour::differences(*terminal_, expected).empty(); },
                              kScreenTimeout)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "no title screen with bar entry " << highlighted + 1 << " lit:\n"
           << tour::differences(*terminal_, expected) << terminal_->screen_dump();
  }

  std::filesystem::path title_image_;
};

TEST_F(ReaderStartTest, StartsOnTheTitleImageWithIntroductionLit) {
  EXPECT_TRUE(shows_title_screen(kIntroduction));
}

// Each step is checked on the whole screen. A key that must do nothing is
// proven harmless by the step after it: had it wrapped around, that step
// would light another entry.
TEST_F(ReaderStartTest, BarFollowsLeftAndRightAndStopsAtBothEnds) {
  struct Step {
    VTermKey key;
    int lit;
  };
  const std::vector<Step> steps = {
      {VTERM_KEY_LEFT, kIntroduction},
      {VTERM_KEY_RIGHT, 1},
      {VTERM_KEY_RIGHT, 2},
      {VTERM_KEY_RIGHT, 3},
      {VTERM_KEY_RIGHT, 4},
      {VTERM_KEY_RIGHT, kQuit},
      {VTERM_KEY_RIGHT, kQuit},
      {VTERM_KEY_LEFT, kMemberList},
  };
  ASSERT_TRUE(shows_title_screen(kIntroduction));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    ASSERT_TRUE(terminal_->send_key(steps[i].key));
    ASSERT_TRUE(shows_title_screen(steps[i].lit));
  }
}

TEST_F(ReaderStartTest, QuitLeavesTheBannerAndRestoresTheTerminal) {
  ASSERT_TRUE(shows_title_screen(kIntroduction));
  for (int entry = kIntroduction + 1; entry <= kQuit; ++entry) {
    ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
    ASSERT_TRUE(shows_title_screen(entry));
  }
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal_->screen_dump();
  EXPECT_EQ(*status, 0);

  EXPECT_EQ(tour::differences(*terminal_, tour::banner_screen()), "") << terminal_->screen_dump();
  EXPECT_EQ(terminal_->cursor(), (e2e::CursorPosition{2, 1}));
  expect_terminal_restored();
  // The run was on the alternate screen; the banner is left on the normal one.
  EXPECT_TRUE(terminal_->used_alternate_screen());
  EXPECT_FALSE(terminal_->on_alternate_screen());
}

}  // namespace
