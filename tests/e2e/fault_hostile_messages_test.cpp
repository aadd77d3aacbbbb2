// The reader binary told of an issue whose catalog file and directory name
// hold what a terminal would act on: in a pseudo-terminal, every problem is
// one line, and none of it reaches the terminal raw, in a UTF-8 terminal and
// in one of an 8-bit character set, to which the bytes 0x80-0x9F are controls.
// A catalog deep enough to exhaust the stack is one such line too.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/reader_session.h"
#include "hostile_catalog.h"

namespace {

using reader_session::kExitTimeout;

// A catalog file that cannot be used, and a wrong command line.
constexpr int kRefused = 2;

class HostileMessagesTest : public reader_session::ReaderSession {
 protected:
  void SetUp() override {
    ReaderSession::SetUp();
    std::filesystem::create_directory(elsewhere_.path() / hostile_catalog::kDirectory);
    reader_session::write_file(elsewhere_.path() / hostile_catalog::kDirectory / "vorne.toml",
                               hostile_catalog::kText);
  }

  // The reader started in the scratch directory with these arguments.
  void start_elsewhere(std::vector<std::string> arguments, bool utf8 = true) {
    e2e::PtyOptions options = session_options();
    options.working_directory = elsewhere_.path();
    options.arguments = std::move(arguments);
    if (!utf8) {
      options.utf8 = false;
      options.environment = {{"TERM", "xterm-256color"}, {"LC_ALL", "C"}};
    }
    start(std::move(options));
  }

  // The lines the terminal was sent, once the program ended with status.
  std::vector<std::string> lines_after_exit(int status) {
    EXPECT_EQ(terminal_->wait_exit(kExitTimeout), std::optional<int>(status));
    return hostile_catalog::lines_of(terminal_->output(), "\r\n");
  }

  e2e::ScratchDirectory elsewhere_;
};

TEST_F(HostileMessagesTest, EachProblemIsOneLineWithNothingRaw) {
  start_elsewhere({hostile_catalog::kDirectory});
  EXPECT_EQ(lines_after_exit(kRefused),
            hostile_catalog::problems(hostile_catalog::kDirectoryShown + "/vorne.toml"));
}

// In UTF-8, "┐" would send 0x90, a device control string to this terminal.
TEST_F(HostileMessagesTest, AnEightBitTerminalIsSentAsciiAlone) {
  start_elsewhere({hostile_catalog::kDirectory}, false);
  EXPECT_EQ(lines_after_exit(kRefused),
            hostile_catalog::problems(hostile_catalog::kDirectoryShown + "/vorne.toml", true));
  // Unless told that the terminal takes UTF-8 whatever the locale says.
  start_elsewhere({"--utf8", hostile_catalog::kDirectory}, false);
  EXPECT_EQ(lines_after_exit(kRefused),
            hostile_catalog::problems(hostile_catalog::kDirectoryShown + "/vorne.toml"));
}

TEST_F(HostileMessagesTest, TheCommandLineIsQuotedWithoutItsControls) {
  start_elsewhere(
      {"nowhere\x1B[2J\n\xC2\x9B"
       "2J"});
  EXPECT_EQ(lines_after_exit(kRefused),
            std::vector<std::string>{
                "vorne: nowhere\\u001B[2J\\u000A\\u009B2J: No such file or directory"});
  start_elsewhere({"--x\x1B]0;t\x07\xFF"});
  EXPECT_EQ(lines_after_exit(kRefused),
            (std::vector<std::string>{"vorne: unrecognized option '--x\\u001B]0;t\\u0007\\xFF'",
                                      "Try 'vorne --help'."}));
}

// Half a megabyte of one dotted key: the TOML library alone would run out of
// stack on it.
TEST_F(HostileMessagesTest, ACatalogDeeperThanTheStackIsOneLine) {
  std::string key = "a";
  for (int part = 1; part < 250'000; ++part) key += ".a";
  std::filesystem::create_directory(elsewhere_.path() / "deep");
  reader_session::write_file(elsewhere_.path() / "deep" / "vorne.toml", key + " = 1\n");
  start_elsewhere({"deep"});
  EXPECT_EQ(lines_after_exit(kRefused),
            std::vector<std::string>{
                "deep/vorne.toml:1:128: error: more than 64 levels of keys, tables and lists here, "
                "far more than a catalog needs: a dotted key or table header counts a level a "
                "part, as menu.item does two"});
}

}  // namespace
