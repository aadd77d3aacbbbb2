// The reader binary's command line in a pseudo-terminal: an issue read from a
// directory named on it, and the answers that end the program before the
// screen is touched, also for a catalog file that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/reader_session.h"
#include "e2e/tour_expectations.h"

namespace {

using reader_session::kExitTimeout;
using reader_session::kScreenTimeout;

constexpr int kCommandLineError = 2;
constexpr char kEscape = '\x1b';

class ReaderCommandLineTest : public reader_session::ReaderSession {
 protected:
  // The reader started in an empty directory with these arguments.
  void start_elsewhere(std::vector<std::string> arguments) {
    e2e::PtyOptions options = session_options();
    options.working_directory = elsewhere_.path();
    options.arguments = std::move(arguments);
    start(std::move(options));
  }

  e2e::ScratchDirectory elsewhere_;
};

TEST_F(ReaderCommandLineTest, ReadsTheIssueInTheDirectoryNamedAndQuits) {
  const std::filesystem::path relative = "the issue";
  std::filesystem::create_directory(elsewhere_.path() / relative);
  for (const auto& entry : std::filesystem::directory_iterator(issue_.path())) {
    std::filesystem::copy_file(entry.path(),
                               elsewhere_.path() / relative / entry.path().filename());
  }
  start_elsewhere({relative.string()});

  tour::ExpectedScreen title = tour::image_screen(issue_.path() / reader_session::kTitleImageFile);
  tour::draw_menu_bar(title, 1);
  ASSERT_TRUE(terminal_->wait_until([&] { return tour::differences(*terminal_, title).empty(); },
                                    kScreenTimeout))
      << tour::differences(*terminal_, title) << terminal_->screen_dump();
  for (int entry = 2; entry <= tour::kQuitEntry; ++entry) {
    ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
  }
  tour::draw_menu_bar(title, tour::kQuitEntry);
  ASSERT_TRUE(terminal_->wait_until([&] { return tour::differences(*terminal_, title).empty(); },
                                    kScreenTimeout))
      << tour::differences(*terminal_, title) << terminal_->screen_dump();
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  EXPECT_EQ(terminal_->wait_exit(kExitTimeout), 0);
  EXPECT_EQ(tour::differences(*terminal_, tour::banner_screen()), "") << terminal_->screen_dump();
}

TEST_F(ReaderCommandLineTest, ADirectoryThatCannotBeEnteredIsOneLineAndNothingElse) {
  std::ofstream(elsewhere_.path() / "vorne1.dat") << "a file";
  struct Case {
    std::string directory;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing", "No such file or directory"},
      {"vorne1.dat", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    start_elsewhere({c.directory});
    EXPECT_TRUE(
        ends_having_written(kCommandLineError, "vorne: " + c.directory + ": " + c.reason + "\r\n"));
  }
}

// Each problem a line, the file named as the directory was, and nothing else.
TEST_F(ReaderCommandLineTest, ACatalogFileThatCannotBeUsedIsToldAndNothingElse) {
  std::filesystem::create_directory(elsewhere_.path() / "mine");
  std::ofstream(elsewhere_.path() / "mine" / "VORNE.TOML") << R"(title_image = "t.dat"
banner = "Bye."
[[menu]]
name = "News"
colour = 3
[[menu.item]]
label = "One"
article = "news.dat"
marker = "Begin1"
)";
  const auto problems = [](const std::string& file) {
    return file +
           ":5:1: error: unknown key \"colour\" in this menu: the keys there are name, column, "
           "box_column, width, title, bottom_row, escape_reloads_background, item\r\n" +
           file +
           ":3:1: error: the menu \"News\" has 1 item; a menu holds 2 to 6: add [[menu.item]] "
           "tables\r\n";
  };
  start_elsewhere({"mine"});
  EXPECT_TRUE(ends_having_written(kCommandLineError, problems("mine/VORNE.TOML")));

  e2e::PtyOptions inside = session_options();
  inside.working_directory = elsewhere_.path() / "mine";
  start(std::move(inside));
  EXPECT_TRUE(ends_having_written(kCommandLineError, problems("VORNE.TOML")));
}

TEST_F(ReaderCommandLineTest, VersionHelpAndUsageErrorsLeaveTheScreenAlone) {
  start_elsewhere({"--version"});
  EXPECT_TRUE(ends_having_written(0, std::string("vorne ") + VORNE_VERSION + "\r\n"));

  start_elsewhere({"--bogus"});
  EXPECT_TRUE(ends_having_written(
      kCommandLineError, "vorne: unrecognized option '--bogus'\r\nTry 'vorne --help'.\r\n"));

  start_elsewhere({issue_.path().string(), "--help"});
  ASSERT_EQ(terminal_->wait_exit(kExitTimeout), 0);
  EXPECT_EQ(terminal_->output().rfind("usage: vorne [DIR]\r\n", 0), 0u) << terminal_->output();
  EXPECT_EQ(terminal_->output().find(kEscape), std::string::npos) << terminal_->output();
}

}  // namespace
