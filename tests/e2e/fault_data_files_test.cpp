// The reader binary never writes its data files: after a session through
// every menu, article, picture and background, each file of the issue holds
// the same bytes with the same modification time, and nothing was added.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kExitTimeout = 10s;
constexpr auto kSettle = 60ms;
constexpr auto kSettleTimeout = 10s;

struct Menu {
  int items;
  bool items_open_articles;  // the Art menu's items only change the background
  int picture_item;          // 0: none shows a picture first
};
constexpr Menu kMenus[] = {{6, true, 0}, {6, true, 6}, {4, true, 0}, {3, false, 0}, {2, true, 0}};

struct FileState {
  std::string bytes;
  fs::file_time_type modified;
  bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> snapshot(const fs::path& directory) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {
        {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
        fs::last_write_time(entry.path())};
  }
  return files;
}

TEST(DataFilesTest, ASessionThroughEveryScreenChangesNoFile) {
  std::string reason;
  if (!e2e::PtyTerminal::available(&reason))
    GTEST_SKIP() << "no usable pseudo-terminal: " << reason;
  const e2e::ScratchDirectory issue;
  issue.copy_files_from(VORNE_SAMPLE_ISSUE);
  const std::map<std::string, FileState> before = snapshot(issue.path());
  ASSERT_FALSE(before.empty());

  e2e::PtyOptions options;
  options.program = VORNE_BINARY;
  options.working_directory = issue.path();
  e2e::PtyTerminal terminal(options);
  // Each key waits for the program to be done with the last one, so that an
  // Esc is never read together with the bytes of the next key.
  const auto press = [&](VTermKey key) {
    ASSERT_TRUE(terminal.send_key(key));
    ASSERT_TRUE(terminal.wait_until_quiet(kSettle, kSettleTimeout)) << terminal.screen_dump();
  };
  ASSERT_TRUE(terminal.wait_until_quiet(kSettle, kSettleTimeout));
  for (std::size_t m = 0; m < std::size(kMenus); ++m) {
    if (m > 0) press(VTERM_KEY_RIGHT);
    press(VTERM_KEY_ENTER);
    for (int item = 1; item <= kMenus[m].items; ++item) {
      if (item > 1) press(VTERM_KEY_DOWN);
      press(VTERM_KEY_ENTER);
      if (!kMenus[m].items_open_articles) continue;
      if (item == kMenus[m].picture_item) press(VTERM_KEY_ENTER);  // any key leaves the picture
      for (const VTermKey key : {VTERM_KEY_PAGEDOWN, VTERM_KEY_PAGEDOWN, VTERM_KEY_DOWN,
                                 VTERM_KEY_PAGEUP, VTERM_KEY_UP, VTERM_KEY_ESCAPE}) {
        press(key);
      }
    }
    press(VTERM_KEY_ESCAPE);
  }
  press(VTERM_KEY_RIGHT);
  ASSERT_TRUE(terminal.send_key(VTERM_KEY_ENTER));  // Quit
  const std::optional<int> status = terminal.wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after Quit:\n" << terminal.screen_dump();
  EXPECT_EQ(*status, 0) << terminal.screen_dump();

  const std::map<std::string, FileState> after = snapshot(issue.path());
  EXPECT_EQ(after.size(), before.size()) << "files were added or removed";
  for (const auto& [name, state] : before) {
    const auto found = after.find(name);
    ASSERT_NE(found, after.end()) << name << " is gone";
    EXPECT_TRUE(found->second.bytes == state.bytes) << name << " has other bytes";
    EXPECT_TRUE(found->second.modified == state.modified) << name << " was modified";
  }
}

}  // namespace
