#include "content/screen_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/file_name.h"
#include "console/run_time_error.h"
#include "platform/files.h"
#include "platform/video.h"

namespace content {
namespace {

constexpr long kDisplayAddress = static_cast<long>(kDisplaySegment) * 16;

std::uint16_t little_endian(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Stores data byte k at store byte start + k, where it lands inside the store.
void store_in_display(long start, const std::uint8_t* data, std::size_t size) {
  const long store_size = static_cast<long>(platform::kDisplayMemoryBytes);
  const long first = std::max(start, 0L);
  const long last = std::min(start + static_cast<long>(size), store_size);
  if (first >= last) return;
  std::memcpy(&platform::video().memory[first], data + (first - start), last - first);
}

void fail_short(platform::FileHandle& file, std::string_view name, std::source_location where) {
  file.close();
  console::raise_file_error(console::error::kBadFileMode, name, where);
}

}  // namespace

void load_screen_image(std::string_view name, std::source_location where) {
  platform::FileHandle file = console::open_for_input(name, where);
  std::uint8_t header[kImageHeaderBytes];
  if (platform::read_fully(file, header, sizeof header) < sizeof header)
    fail_short(file, name, where);
  const long start = static_cast<long>(little_endian(&header[1])) * 16 + little_endian(&header[3]) -
                     kDisplayAddress;
  const std::size_t length = little_endian(&header[5]);
  std::vector<std::uint8_t> data(length);
  const std::size_t got = platform::read_fully(file, data.data(), length);
  store_in_display(start, data.data(), got);
  if (got < length) fail_short(file, name, where);
}

}  // namespace content
