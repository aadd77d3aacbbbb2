// Screen image files: a 7-byte header that says where in the display memory
// the bytes after it belong, then those bytes, the screen's cells as the
// display memory holds them. Read from bytes in memory, by the reader's
// loader and by the issue tools alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/video.h"

namespace content {

inline constexpr std::uint8_t kImageMarker = 0xFD;
inline constexpr std::uint16_t kDisplaySegment = 0xB800;
inline constexpr std::size_t kImageHeaderBytes = 7;
// The most data a header can promise: its length is a 16-bit number.
inline constexpr std::size_t kLongestImageData = 0xFFFF;

struct ImageHeader {
  std::uint8_t marker = 0;  // files of the format carry kImageMarker; the reader ignores it
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint16_t length = 0;  // the data bytes that follow the header
  bool operator==(const ImageHeader&) const = default;
};

// The header of a picture of the whole screen: 4000 bytes at B800:0000.
inline constexpr ImageHeader kFullScreenHeader{
    kImageMarker, kDisplaySegment, 0, static_cast<std::uint16_t>(platform::kDisplayMemoryBytes)};

// The header at the start of a file's bytes; none when they end inside it.
std::optional<ImageHeader> read_image_header(std::string_view bytes);

// The header as the file holds it.
std::string image_header_bytes(const ImageHeader& header);

// Where data bytes land in the display memory: data byte k at store byte
// start + k. The store bytes first to last (exclusive) are those it covers;
// the data outside them is dropped.
struct ImagePlace {
  long start = 0;
  long first = 0;
  long last = 0;
  bool on_screen() const { return first < last; }
};

// The place of the first `count` data bytes of an image with this header.
ImagePlace image_place(const ImageHeader& header, std::size_t count);

// Copies the data bytes that land in the store there, as the place says.
void store_image_data(const ImagePlace& place, std::string_view data,
                      platform::DisplayMemory& store);

enum class ImageFault {
  kNone,
  kShortHeader,  // the file ends inside the header
  kShortData,    // the file holds fewer data bytes than the header's length
};

// What an image file holds. The reader stops with 54 "Bad file mode" on
// either fault, after it stored the data of a short one.
struct ScreenImage {
  ImageHeader header;     // all 0 when the header is short
  std::string_view data;  // the data bytes the file holds, at most the header's length
  ImageFault fault = ImageFault::kNone;
};

// From a file's bytes: all of them, or at least the header and the most
// data it can promise, which is all that is ever read of an image.
ScreenImage read_screen_image(std::string_view bytes);

}  // namespace content
