#include "tools/vorne_issue/image_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "console/run_time_error.h"
#include "content/screen_image.h"
#include "platform/cell_attribute.h"
#include "platform/files.h"
#include "platform/video.h"
#include "tools/vorne_issue/bounded_read.h"
#include "tools/vorne_issue/little_endian.h"

namespace vorne_issue {
namespace {

constexpr long kParagraphBytes = 16;
constexpr long kDisplayAddress = static_cast<long>(content::kDisplaySegment) * kParagraphBytes;
constexpr long kScreenBytes = static_cast<long>(platform::kDisplayMemoryBytes);
constexpr int kCellBytes = 2;
constexpr int kColumns = platform::kWideColumns;
constexpr std::size_t kSegmentAt = 1;
constexpr std::size_t kOffsetAt = 3;
constexpr std::size_t kLengthAt = 5;
constexpr std::size_t kLongestData = 0xFFFF;  // what a 16-bit length can promise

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

// Where the data of an image with a whole header lands on the screen.
struct Landing {
  unsigned segment;
  unsigned offset;
  long length;  // what the header promises
  long held;    // what the file holds
  long start;   // the screen byte of the first data byte
  long first;   // the screen bytes first to last (exclusive) that it covers
  long last;
};

// bytes: the file's first bytes, at least the header; size: the whole file's.
Landing landing_of(std::string_view bytes, std::uint64_t size) {
  Landing landing{};
  landing.segment = little_endian_word(bytes, kSegmentAt);
  landing.offset = little_endian_word(bytes, kOffsetAt);
  landing.length = little_endian_word(bytes, kLengthAt);
  landing.held = static_cast<long>(size - content::kImageHeaderBytes);
  landing.start =
      static_cast<long>(landing.segment) * kParagraphBytes + landing.offset - kDisplayAddress;
  landing.first = std::max(landing.start, 0L);
  landing.last = std::min(landing.start + landing.length, kScreenBytes);
  return landing;
}

std::string bad_file_mode() {
  return "the reader stops with \"" +
         std::string(console::error_message(console::error::kBadFileMode)) + "\"";
}

}  // namespace

ImageHead read_image_head(const platform::FileHandle& file) {
  ImageHead image;
  image.bytes = read_at_most(file, content::kImageHeaderBytes + kLongestData);
  const platform::FileIdentity identity = platform::file_identity(file);
  image.size = std::max<std::uint64_t>(identity.known ? identity.size : 0, image.bytes.size());
  return image;
}

Diagnostics check_image_bytes(const std::string& shown, const ImageHead& image) {
  const std::string_view bytes = image.bytes;
  Diagnostics out;
  const auto error = [&](std::string message) {
    out.push_back({shown, 0, Severity::kError, std::move(message)});
  };
  const auto warning = [&](std::string message) {
    out.push_back({shown, 0, Severity::kWarning, std::move(message)});
  };
  if (bytes.size() < content::kImageHeaderBytes) {
    error("short image: " + std::to_string(image.size) + " bytes, less than its " +
          std::to_string(content::kImageHeaderBytes) + "-byte header; " + bad_file_mode());
    return out;
  }
  const auto marker = static_cast<std::uint8_t>(bytes[0]);
  if (marker != content::kImageMarker) {
    warning("the first byte is " + hex(marker, 2) + ", not " + hex(content::kImageMarker, 2));
  }
  const auto [segment, offset, length, held, start, first, last] = landing_of(bytes, image.size);
  if (segment != content::kDisplaySegment || offset != 0) {
    warning("the header places the data at " + hex(segment, 4) + ":" + hex(offset, 4) + ", not " +
            hex(content::kDisplaySegment, 4) + ":0000");
  }
  if (held < length) {
    error("short image: the header promises " + std::to_string(length) +
          " bytes of data, the file holds " + std::to_string(held) + "; " + bad_file_mode());
    return out;
  }
  if (held > length) {
    warning(std::to_string(held - length) + " bytes after the image data are never read");
  }
  if (first >= last) {
    error("outside the screen: none of its " + std::to_string(length) +
          " bytes land on the screen");
    return out;
  }
  if (last - first < length) {
    warning("outside the screen: " + std::to_string(length - (last - first)) +
            " of its bytes land outside the screen and are dropped");
  }
  const long first_cell = first / kCellBytes;
  const long last_cell = (last - 1) / kCellBytes;
  if (first_cell > 0 || last_cell < kScreenBytes / kCellBytes - 1) {
    warning("partial image: it covers the screen from " + cell_text(first) + " to " +
            cell_text(last - 1) + " only; the rest keeps what was there before");
  }
  if (start % kCellBytes != 0) {
    warning("its data starts on an attribute byte: characters and colours change places");
  }
  return out;
}

Diagnostics check_image_cells(const std::string& shown, std::string_view bytes) {
  if (bytes.size() < content::kImageHeaderBytes) return {};
  const Landing landing = landing_of(bytes, bytes.size());
  if (landing.held < landing.length) return {};
  long count = 0;
  long first_blinking = 0;
  for (long byte = landing.first; byte < landing.last; ++byte) {
    if (byte % kCellBytes == 0) continue;
    const auto attribute = static_cast<std::uint8_t>(
        bytes[content::kImageHeaderBytes + static_cast<std::size_t>(byte - landing.start)]);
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
