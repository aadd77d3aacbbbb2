#include "tools/vorne_issue/image_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "console/run_time_error.h"
#include "content/screen_image_file.h"
#include "platform/cell_attribute.h"
#include "platform/files.h"
#include "platform/video.h"
#include "tools/vorne_issue/bounded_read.h"

namespace vorne_issue {
namespace {

constexpr long kScreenBytes = static_cast<long>(platform::kDisplayMemoryBytes);
constexpr int kCellBytes = 2;
constexpr int kColumns = platform::kWideColumns;

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string cell_text(long byte) {
  const long cell = byte / kCellBytes;
  return "row " + std::to_string(cell / kColumns + 1) + ", column " +
         std::to_string(cell % kColumns + 1);
}

std::string bad_file_mode() {
  return "the reader stops with \"" +
         std::string(console::error_message(console::error::kBadFileMode)) + "\"";
}

}  // namespace

ImageHead read_image_head(const platform::FileHandle& file) {
  ImageHead image;
  image.bytes = read_at_most(file, content::kImageHeaderBytes + content::kLongestImageData);
  const platform::FileIdentity identity = platform::file_identity(file);
  image.size = std::max<std::uint64_t>(identity.known ? identity.size : 0, image.bytes.size());
  return image;
}

Diagnostics check_image_bytes(const std::string& shown, const ImageHead& image) {
  Diagnostics out;
  const auto error = [&](std::string message) {
    out.push_back({shown, 0, Severity::kError, std::move(message)});
  };
  const auto warning = [&](std::string message) {
    out.push_back({shown, 0, Severity::kWarning, std::move(message)});
  };
  const content::ScreenImage read = content::read_screen_image(image.bytes);
  if (read.fault == content::ImageFault::kShortHeader) {
    error("short image: " + std::to_string(image.size) + " bytes, less than its " +
          std::to_string(content::kImageHeaderBytes) + "-byte header; " + bad_file_mode());
    return out;
  }
  const auto [marker, segment, offset, length] = read.header;
  if (marker != content::kImageMarker) {
    warning("the first byte is " + hex(marker, 2) + ", not " + hex(content::kImageMarker, 2));
  }
  if (segment != content::kDisplaySegment || offset != 0) {
    warning("the header places the data at " + hex(segment, 4) + ":" + hex(offset, 4) + ", not " +
            hex(content::kDisplaySegment, 4) + ":0000");
  }
  // The data bytes of the whole file, beyond what was read of it.
  const std::uint64_t held = image.size - content::kImageHeaderBytes;
  if (held < length) {
    error("short image: the header promises " + std::to_string(length) +
          " bytes of data, the file holds " + std::to_string(held) + "; " + bad_file_mode());
    return out;
  }
  if (held > length) {
    warning(std::to_string(held - length) + " bytes after the image data are never read");
  }
  const content::ImagePlace place = content::image_place(read.header, length);
  if (!place.on_screen()) {
    error("outside the screen: none of its " + std::to_string(length) +
          " bytes land on the screen");
    return out;
  }
  const long covered = place.last - place.first;
  if (covered < length) {
    warning("outside the screen: " + std::to_string(length - covered) +
            " of its bytes land outside the screen and are dropped");
  }
  const long first_cell = place.first / kCellBytes;
  const long last_cell = (place.last - 1) / kCellBytes;
  if (first_cell > 0 || last_cell < kScreenBytes / kCellBytes - 1) {
    warning("partial image: it covers the screen from " + cell_text(place.first) + " to " +
            cell_text(place.last - 1) + " only; the rest keeps what was there before");
  }
  if (place.start % kCellBytes != 0) {
    warning("its data starts on an attribute byte: characters and colours change places");
  }
  return out;
}

Diagnostics check_image_cells(const std::string& shown, std::string_view bytes) {
  const content::ScreenImage image = content::read_screen_image(bytes);
  if (image.fault != content::ImageFault::kNone) return {};
  const content::ImagePlace place = content::image_place(image.header, image.data.size());
  long count = 0;
  long first_blinking = 0;
  for (long byte = place.first; byte < place.last; ++byte) {
    if (byte % kCellBytes == 0) continue;
    const auto attribute =
        static_cast<std::uint8_t>(image.data[static_cast<std::size_t>(byte - place.start)]);
    if (!platform::CellAttribute{attribute}.blinks()) continue;
    if (count++ == 0) first_blinking = byte;
  }
  if (count == 0) return {};
  const std::string where = cell_text(first_blinking);
  return {{shown, 0, Severity::kWarning,
           (count == 1 ? "the cell at " + where + " has" : std::to_string(count) + " cells have") +
               " the blink bit set" + (count == 1 ? "" : ", the first at " + where) +
               "; the reader shows " + (count == 1 ? "it" : "them") +
               " blinking, not on a bright background"}};
}

}  // namespace vorne_issue
