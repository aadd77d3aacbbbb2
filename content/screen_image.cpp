#include "content/screen_image.h"

#include <optional>
#include <string>

#include "console/file_name.h"
#include "console/run_time_error.h"
#include "content/screen_image_file.h"
#include "platform/files.h"
#include "platform/video.h"

namespace content {
namespace {

[[noreturn]] void fail_short(platform::FileHandle& file, std::string_view name,
                             std::source_location where) {
  file.close();
  console::raise_file_error(console::error::kBadFileMode, name, where);
}

}  // namespace

void load_screen_image(std::string_view name, std::source_location where) {
  platform::FileHandle file = console::open_for_input(name, where);
  char header_bytes[kImageHeaderBytes];
  const std::optional<ImageHeader> header = read_image_header(
      {header_bytes, platform::read_fully(file, header_bytes, sizeof header_bytes)});
  if (!header) fail_short(file, name, where);
  std::string data(header->length, '\0');
  data.resize(platform::read_fully(file, data.data(), data.size()));
  const ImagePlace place = image_place(*header, data.size());
  if (place.on_screen()) store_image_data(place, data, platform::video().memory);
  if (data.size() < header->length) fail_short(file, name, where);
}

}  // namespace content
