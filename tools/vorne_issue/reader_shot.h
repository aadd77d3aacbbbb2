// `vorne-issue shot`: the reader run headless in an issue directory with
// typed keys, and the screen it leaves when the keys run out.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_buffer.h"
#include "tools/vorne_issue/image_file.h"

namespace vorne_issue {

// The most keys one shot types, far more than any screen of an issue needs:
// the reader reads an article again for every key that moves in it.
inline constexpr std::size_t kMostKeys = 100000;

// Keys by name, separated by spaces or commas, each with an optional repeat
// count after a star: left right up down pgup pgdn enter esc space wait
// (a wait in which no key comes), or one character for its own key, as in
// "right*2 enter down enter". Throws UsageError for an unknown name, a bad
// count, or more than kMostKeys keys in all (told before it holds more).
std::vector<platform::KeyWord> parse_keys(std::string_view keys);

struct Shot {
  ScreenCells cells;
  int status;  // the reader's exit status; kKeysRanOut when it was still running
  // The reader stopped on a run-time error and its report is on the screen.
  bool error_reported;
};

inline constexpr int kKeysRanOut = 129;

// Runs on the issue's catalog file, or Vorne #1's catalog without one; throws
// CatalogUnusable when the file cannot be used, and ToolError when the
// directory cannot be entered.
Shot shoot(const std::filesystem::path& directory, const std::vector<platform::KeyWord>& keys);

// Whether the reader, shooting the issue, reads the file: its catalog file
// or a file the catalog names, through any path or link.
bool issue_reads(const std::filesystem::path& directory, const std::string& file);

}  // namespace vorne_issue
