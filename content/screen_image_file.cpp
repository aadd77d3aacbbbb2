#include "content/screen_image_file.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

namespace content {
namespace {

constexpr std::size_t kSegmentAt = 1;
constexpr std::size_t kOffsetAt = 3;
constexpr std::size_t kLengthAt = 5;
constexpr long kParagraphBytes = 16;
constexpr long kDisplayAddress = static_cast<long>(kDisplaySegment) * kParagraphBytes;
constexpr int kWordBytes = 2;

}  // namespace

std::optional<ImageHeader> read_image_header(std::string_view bytes) {
  if (bytes.size() < kImageHeaderBytes) return std::nullopt;
  return ImageHeader{static_cast<std::uint8_t>(bytes[0]),
                     platform::little_endian_word(bytes, kSegmentAt),
                     platform::little_endian_word(bytes, kOffsetAt),
                     platform::little_endian_word(bytes, kLengthAt)};
}

std::string image_header_bytes(const ImageHeader& header) {
  std::string bytes(1, static_cast<char>(header.marker));
  for (std::uint16_t word : {header.segment, header.offset, header.length}) {
    platform::append_little_endian(bytes, word, kWordBytes);
  }
  return bytes;
}

ImagePlace image_place(const ImageHeader& header, std::size_t count) {
  const long store_size = static_cast<long>(platform::kDisplayMemoryBytes);
  ImagePlace place;
  place.start =
      static_cast<long>(header.segment) * kParagraphBytes + header.offset - kDisplayAddress;
  place.first = std::max(place.start, 0L);
  place.last = std::min(place.start + static_cast<long>(count), store_size);
  return place;
}

void store_image_data(const ImagePlace& place, std::string_view data,
                      platform::DisplayMemory& store) {
  if (!place.on_screen()) return;
  std::memcpy(&store[static_cast<std::size_t>(place.first)],
              data.data() + (place.first - place.start),
              static_cast<std::size_t>(place.last - place.first));
}

ScreenImage read_screen_image(std::string_view bytes) {
  ScreenImage image;
  const std::optional<ImageHeader> header = read_image_header(bytes);
  if (!header) {
    image.fault = ImageFault::kShortHeader;
    return image;
  }
  image.header = *header;
  image.data = bytes.substr(kImageHeaderBytes, header->length);
  if (image.data.size() < header->length) image.fault = ImageFault::kShortData;
  return image;
}

}  // namespace content
