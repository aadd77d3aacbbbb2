// `vorne-issue shot`: the reader run headless in an issue directory with
// typed keys, and the screen it leaves when the keys run out.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/keyboard_buffer.h"
#include "tools/vorne_issue/image_file.h"

namespace vorne_issue {

// Keys by name, separated by spaces or commas, each with an optional repeat
// count after a star: left right up down pgup pgdn enter esc space wait
// (a wait in which no key comes), or one character for its own key, as in
// "right*2 enter down enter". Throws ToolError for an unknown name.
std::vector<platform::KeyWord> parse_keys(std::string_view keys);

struct Shot {
  ScreenCells cells;
  int status;  // the reader's exit status; kKeysRanOut when it was still running
  // The reader stopped on a run-time error and its report is on the screen.
  bool error_reported;
};

inline constexpr int kKeysRanOut = 129;

// Runs on the issue's catalog file, or Vorne #1's catalog without one; throws
// CatalogUnusable when the file cannot be used, and
// std::filesystem::filesystem_error when the directory is not there.
Shot shoot(const std::filesystem::path& directory, const std::vector<platform::KeyWord>& keys);

}  // namespace vorne_issue
