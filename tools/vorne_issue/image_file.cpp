#include "tools/vorne_issue/image_file.h"

#include "console/file_name.h"
#include "console/run_time_error.h"
#include "content/screen_image_file.h"
#include "platform/files.h"
#include "tools/vorne_issue/bounded_read.h"
#include "tools/vorne_issue/file_kind.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

ToolError reader_stops(const std::filesystem::path& file, int code) {
  return ToolError(file.string() + ": the reader stops with \"" +
                   std::string(console::error_message(code)) + "\"");
}

// The screen as the reader's text mode leaves it: every cell a space.
ScreenCells blank_screen() {
  ScreenCells cells;
  for (std::size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = platform::kBlankCellAttribute.byte;
  }
  return cells;
}

}  // namespace

ScreenCells load_image(const std::filesystem::path& file) {
  require_file(file.string(), Pipes::kRefused);
  const platform::OpenedFile opened = platform::open_for_reading(file.string());
  if (!opened.file.is_open()) throw reader_stops(file, console::open_error_code(opened.error));
  const std::string bytes =
      read_at_most(opened.file, content::kImageHeaderBytes + content::kLongestImageData);
  const content::ScreenImage image = content::read_screen_image(bytes);
  if (image.fault != content::ImageFault::kNone) {
    throw reader_stops(file, console::error::kBadFileMode);
  }
  ScreenCells cells = blank_screen();
  content::store_image_data(content::image_place(image.header, image.data.size()), image.data,
                            cells);
  return cells;
}

std::string image_bytes(const ScreenCells& cells) {
  return content::image_header_bytes(content::kFullScreenHeader) +
         std::string(cells.begin(), cells.end());
}

}  // namespace vorne_issue
