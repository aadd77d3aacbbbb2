// The reader binary in a pseudo-terminal: the title screen with its menu bar,
// moving along the bar, and leaving through "Quit".
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/cp437_reference.h"
#include "e2e/pty_terminal.h"

namespace {

using namespace std::chrono_literals;

// Generous: CI runs test executables side by side on a small machine.
constexpr auto kScreenTimeout = 10s;
constexpr auto kExitTimeout = 10s;

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr std::size_t kImageHeaderSize = 7;
constexpr std::size_t kImageSize = kImageHeaderSize + 2 * kRows * kCols;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kLightGrey = 0xAAAAAA;
constexpr std::uint32_t kWhite = 0xFFFFFF;

struct BarEntry {
  std::string_view label;
  int column;
};
constexpr int kBarRow = 2;
constexpr std::array<BarEntry, 6> kBar = {{
    {"Introduction", 6},
    {"Articles", 23},
    {"Pinion", 36},
    {"Art", 47},
    {"Member List", 56},
    {"Quit", 72},
}};
constexpr int kIntroduction = 0;
constexpr int kMemberList = 4;
constexpr int kQuit = 5;

constexpr std::string_view kBanner = "Thanks for reading Vorne #1. See you soon!";

struct ExpectedCell {
  char32_t ch = U' ';
  std::optional<std::uint32_t> fg;  // empty: any, as on a blank
  std::uint32_t bg = kBlack;
};

class ExpectedScreen {
 public:
  ExpectedScreen() : cells_(kRows * kCols) {}
  ExpectedCell& at(int row, int col) { return cells_[(row - 1) * kCols + (col - 1)]; }
  const ExpectedCell& at(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }

 private:
  std::vector<ExpectedCell> cells_;
};

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The title image with the bar's labels drawn over row 2, one of them lit.
ExpectedScreen title_screen(const std::string& image, int highlighted) {
  ExpectedScreen screen;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const std::size_t offset = kImageHeaderSize + 2 * ((row - 1) * kCols + (col - 1));
      const auto character = static_cast<std::uint8_t>(image[offset]);
      const auto attribute = static_cast<std::uint8_t>(image[offset + 1]);
      screen.at(row, col) = {cp437_reference::glyph(character),
                             cp437_reference::foreground_rgb(attribute),
                             cp437_reference::background_rgb(attribute)};
    }
  }
  for (int entry = 0; entry < static_cast<int>(kBar.size()); ++entry) {
    const std::uint32_t fg = entry == highlighted ? kWhite : kBlack;
    const BarEntry& bar = kBar[entry];
    for (std::size_t i = 0; i < bar.label.size(); ++i) {
      screen.at(kBarRow, bar.column + static_cast<int>(i)) = {static_cast<char32_t>(bar.label[i]),
                                                              fg, kLightGrey};
    }
  }
  return screen;
}

// The banner in white on black on row 1, every other cell blank on black.
ExpectedScreen banner_screen() {
  ExpectedScreen screen;
  for (std::size_t i = 0; i < kBanner.size(); ++i) {
    if (kBanner[i] == ' ') continue;
    screen.at(1, static_cast<int>(i) + 1) = {static_cast<char32_t>(kBanner[i]), kWhite, kBlack};
  }
  return screen;
}

std::string hex(std::uint32_t value, int width) {
  std::ostringstream out;
  out << std::uppercase << std::hex << std::setfill('0') << std::setw(width) << value;
  return out.str();
}

// Up to a few differing cells, described; empty when the screen is as expected.
std::string differences(const e2e::PtyTerminal& terminal, const ExpectedScreen& expected) {
  constexpr int kShown = 8;
  int found = 0;
  std::string report;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const ExpectedCell& want = expected.at(row, col);
      const e2e::TerminalCell got = terminal.cell(row, col);
      if (got.ch == want.ch && got.fg_rgb == want.fg.value_or(got.fg_rgb) &&
          got.bg_rgb == want.bg) {
        continue;
      }
      if (++found > kShown) continue;
      report += "(" + std::to_string(row) + "," + std::to_string(col) + ") want U+" +
                hex(want.ch, 4) + " " + (want.fg ? hex(*want.fg, 6) : "any") + " on " +
                hex(want.bg, 6) + ", got U+" + hex(got.ch, 4) + " " + hex(got.fg_rgb, 6) + " on " +
                hex(got.bg_rgb, 6) + "\n";
    }
  }
  if (found > kShown) report += std::to_string(found - kShown) + " more\n";
  return report;
}

class ReaderStartTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!e2e::PtyTerminal::available(&reason)) {
      GTEST_SKIP() << "no usable pseudo-terminal: " << reason;
    }
    issue_.copy_files_from(VORNE_SAMPLE_ISSUE);
    image_ = read_bytes(issue_.path() / "vorne1.dat");
    ASSERT_EQ(image_.size(), kImageSize) << "the sample title image";
    e2e::PtyOptions options;
    options.program = VORNE_BINARY;
    options.working_directory = issue_.path();
    terminal_ = std::make_unique<e2e::PtyTerminal>(options);
  }

  // Waits for the title screen with the given bar entry lit.
  testing::AssertionResult shows_title_screen(int highlighted) {
    const ExpectedScreen expected = title_screen(image_, highlighted);
    if (terminal_->wait_until([&] { return differences(*terminal_, expected).empty(); },
                              kScreenTimeout)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "no title screen with \"" << kBar[highlighted].label << "\" lit:\n"
           << differences(*terminal_, expected) << terminal_->screen_dump();
  }

  void expect_terminal_restored() {
    ASSERT_TRUE(terminal_->termios_after().has_value());
    EXPECT_EQ(e2e::termios_difference(terminal_->termios_before(), *terminal_->termios_after()),
              "");
    EXPECT_TRUE(terminal_->cursor_visible());
    EXPECT_TRUE(terminal_->autowrap());
    EXPECT_FALSE(terminal_->used_alternate_screen());
  }

  e2e::ScratchDirectory issue_;
  std::string image_;
  std::unique_ptr<e2e::PtyTerminal> terminal_;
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

  EXPECT_EQ(differences(*terminal_, banner_screen()), "") << terminal_->screen_dump();
  EXPECT_EQ(terminal_->cursor(), (e2e::CursorPosition{2, 1}));
  expect_terminal_restored();
}

}  // namespace
