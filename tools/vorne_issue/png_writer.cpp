#include "tools/vorne_issue/png_writer.h"

#include <zlib.h>

#include "platform/pc_palette.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kIndexedColour = 3;
constexpr std::uint8_t kDeflateMethod = 0;
constexpr std::uint8_t kAdaptiveFilters = 0;
constexpr std::uint8_t kNoInterlace = 0;
constexpr std::uint8_t kNoFilter = 0;
constexpr int kByteBits = 8;
constexpr std::uint32_t kByteMask = 0xFF;

const Bytef* zlib_bytes(std::string_view data) {
  return reinterpret_cast<const Bytef*>(data.data());
}

std::uint32_t crc_of(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), zlib_bytes(data), static_cast<uInt>(data.size())));
}

std::string compressed(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &size, zlib_bytes(data),
                               static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  if (status != Z_OK) throw ToolError("zlib cannot compress the picture");
  out.resize(size);
  return out;
}

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 3 * kByteBits; shift >= 0; shift -= kByteBits) {
    out += static_cast<char>((value >> shift) & kByteMask);
  }
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string typed(type);
  typed += data;
  out += typed;
  put_u32(out, crc_of(typed));
}

std::string header(const platform::IndexedImage& image) {
  std::string data;
  put_u32(data, static_cast<std::uint32_t>(image.width));
  put_u32(data, static_cast<std::uint32_t>(image.height));
  for (std::uint8_t field :
       {kBitDepth, kIndexedColour, kDeflateMethod, kAdaptiveFilters, kNoInterlace}) {
    data += static_cast<char>(field);
  }
  return data;
}

std::string palette() {
  std::string data;
  for (int number = 0; number < platform::kPcColorCount; ++number) {
    const platform::Rgb rgb = platform::pc_color(number);
    data += static_cast<char>(rgb.red);
    data += static_cast<char>(rgb.green);
    data += static_cast<char>(rgb.blue);
  }
  return data;
}

std::string scanlines(const platform::IndexedImage& image) {
  std::string rows;
  rows.reserve(static_cast<std::size_t>(image.width + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    rows += static_cast<char>(kNoFilter);
    const auto* row = &image.pixels[static_cast<std::size_t>(y) * image.width];
    rows.append(reinterpret_cast<const char*>(row), static_cast<std::size_t>(image.width));
  }
  return rows;
}

}  // namespace

std::string encode_png(const platform::IndexedImage& image) {
  std::string out(kSignature);
  put_chunk(out, "IHDR", header(image));
  put_chunk(out, "PLTE", palette());
  put_chunk(out, "IDAT", compressed(scanlines(image)));
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace vorne_issue
