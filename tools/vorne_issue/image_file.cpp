#include "tools/vorne_issue/image_file.h"

#include <stdlib.h>

#include <algorithm>
#include <system_error>

#include "console/run_time_error.h"
#include "content/screen_image.h"
#include "platform/headless/headless_backend.h"
#include "tools/vorne_issue/file_kind.h"
#include "tools/vorne_issue/tool_error.h"
#include "tools/vorne_issue/working_directory.h"

namespace vorne_issue {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kByteBits = 8;
constexpr unsigned kLowByte = 0xFF;
// A name the reader's file names take as they are, for any file.
constexpr const char* kLinkName = "IMAGE.DAT";

void put_word(std::string& bytes, unsigned word) {
  bytes += static_cast<char>(word & kLowByte);
  bytes += static_cast<char>((word >> kByteBits) & kLowByte);
}

// A fresh directory that holds one link to the image, for the length of a load.
class LinkDirectory {
 public:
  explicit LinkDirectory(const fs::path& target) {
    std::string pattern = (fs::temp_directory_path() / "vorne-issue-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw ToolError("cannot make a temporary directory");
    path_ = pattern;
    fs::create_symlink(fs::absolute(target), path_ / kLinkName);
  }
  ~LinkDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  LinkDirectory(const LinkDirectory&) = delete;
  LinkDirectory& operator=(const LinkDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

ScreenCells load_image(const fs::path& file) {
  require_file(file.string(), Pipes::kRefused);
  // Through a link of a short name, so that a long file name is no obstacle
  // to the reader's file names.
  LinkDirectory links(file);
  WorkingDirectory inside(links.path());
  platform::install_headless_backend();
  try {
    content::load_screen_image(kLinkName);
  } catch (const console::RunTimeError& failure) {
    throw ToolError(file.string() + ": the reader stops with \"" +
                    std::string(console::error_message(failure.code)) + "\"");
  }
  return display_cells();
}

std::string image_bytes(const ScreenCells& cells) {
  std::string bytes;
  bytes += static_cast<char>(content::kImageMarker);
  put_word(bytes, content::kDisplaySegment);
  put_word(bytes, 0);
  put_word(bytes, static_cast<unsigned>(cells.size()));
  bytes.append(cells.begin(), cells.end());
  return bytes;
}

ScreenCells display_cells() {
  ScreenCells cells;
  const auto& memory = platform::video().memory;
  std::copy(memory.begin(), memory.begin() + cells.size(), cells.begin());
  return cells;
}

}  // namespace vorne_issue
