// `vorne-issue render`: a known screen drawn as pixels and as a PNG that
// zlib reads back, compared at chosen places with the font's glyphs and the
// VGA palette.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/raster/console_font.h"
#include "platform/raster/screen_raster.h"
#include "temp_directory.h"
#include "tools/vorne_issue/deflate.h"
#include "tools/vorne_issue/image_file.h"
#include "tools/vorne_issue/png_writer.h"

namespace {

using vorne_issue::ScreenCells;

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The VGA text palette, colour numbers 0-15.
constexpr std::array<Rgb, 16> kVga = {{{0x00, 0x00, 0x00},
                                       {0x00, 0x00, 0xAA},
                                       {0x00, 0xAA, 0x00},
                                       {0x00, 0xAA, 0xAA},
                                       {0xAA, 0x00, 0x00},
                                       {0xAA, 0x00, 0xAA},
                                       {0xAA, 0x55, 0x00},
                                       {0xAA, 0xAA, 0xAA},
                                       {0x55, 0x55, 0x55},
                                       {0x55, 0x55, 0xFF},
                                       {0x55, 0xFF, 0x55},
                                       {0x55, 0xFF, 0xFF},
                                       {0xFF, 0x55, 0x55},
                                       {0xFF, 0x55, 0xFF},
                                       {0xFF, 0xFF, 0x55},
                                       {0xFF, 0xFF, 0xFF}}};

struct Cell {
  int row, column;  // 0-based
  std::uint8_t character, attribute;
  int foreground, background;  // what the attribute draws in
};

// Blinking cells show their foreground; a bright background is not possible.
constexpr Cell kCells[] = {
    {0, 0, 'A', 0x1E, 14, 1},    {0, 1, 0xDB, 0x07, 7, 0},   {12, 40, 0xDC, 0x4F, 15, 4},
    {24, 79, 0xB1, 0x8C, 12, 0}, {24, 0, 0xDD, 0xF0, 0, 7},  {7, 33, '@', 0x6A, 10, 6},
    {3, 66, 0x03, 0x2D, 13, 2},  {20, 11, 0xFF, 0x35, 5, 3},
};

ScreenCells known_screen() {
  ScreenCells cells;
  for (std::size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = 0x07;
  }
  for (const Cell& cell : kCells) {
    const std::size_t at = 2 * (static_cast<std::size_t>(cell.row) * 80 + cell.column);
    cells[at] = cell.character;
    cells[at + 1] = cell.attribute;
  }
  return cells;
}

// What a pixel of a cell shows, from the font's glyph and the cell's colours.
Rgb expected_pixel(const Cell& cell, int x, int y) {
  const std::uint8_t row = platform::builtin_glyphs()[cell.character][y];
  return kVga[(row & (0x80 >> x)) ? cell.foreground : cell.background];
}

TEST(VorneIssueRender, EveryPixelOfAKnownCellIsItsGlyphInItsColours) {
  const platform::IndexedImage image =
      platform::rasterize(known_screen(), platform::builtin_glyphs());
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  for (const Cell& cell : kCells) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int number = image.at(cell.column * 8 + x, cell.row * 16 + y);
        EXPECT_EQ(kVga[number], expected_pixel(cell, x, y))
            << "cell " << cell.row << "," << cell.column << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(VorneIssueRender, TheFullBlockCoversItsCellAndTheLeftHalfHalf) {
  const platform::IndexedImage image =
      platform::rasterize(known_screen(), platform::builtin_glyphs());
  // Row 0, column 1: the full block, light grey throughout.
  for (int y = 0; y < 16; ++y) {
    for (int x = 8; x < 16; ++x) EXPECT_EQ(image.at(x, y), 7);
  }
  // Row 24, column 0: the left half in black on light grey, blink bit set.
  for (int y = 384; y < 400; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(image.at(x, y), x < 4 ? 0 : 7);
  }
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 0; k < 4; ++k) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + k]);
  return value;
}

struct Chunk {
  std::string type;
  std::string data;
};

// The chunks of a PNG, each CRC checked with zlib's.
std::vector<Chunk> read_chunks(const std::string& png) {
  std::vector<Chunk> chunks;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = big_endian(png, at);
    const std::string typed = png.substr(at + 4, 4 + length);
    const std::uint32_t crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    EXPECT_EQ(big_endian(png, at + 8 + length), crc) << typed.substr(0, 4);
    chunks.push_back({typed.substr(0, 4), typed.substr(4)});
    at += 12 + length;
  }
  return chunks;
}

std::string inflate(const std::string& stream, std::size_t size) {
  std::string out(size, '\0');
  uLongf out_size = static_cast<uLongf>(size);
  const int status =
      uncompress(reinterpret_cast<Bytef*>(out.data()), &out_size,
                 reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
  EXPECT_EQ(status, Z_OK);
  out.resize(out_size);
  return out;
}

TEST(VorneIssueRender, ThePngHoldsTheScreenInThePalette) {
  const std::string png =
      vorne_issue::encode_png(platform::rasterize(known_screen(), platform::builtin_glyphs()));
  const std::vector<Chunk> chunks = read_chunks(png);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(big_endian(chunks[0].data, 0), 640u);
  EXPECT_EQ(big_endian(chunks[0].data, 4), 400u);
  EXPECT_EQ(chunks[0].data.substr(8), std::string("\x08\x03\x00\x00\x00", 5));  // 8-bit indexed
  ASSERT_EQ(chunks[1].type, "PLTE");
  ASSERT_EQ(chunks[1].data.size(), 48u);
  EXPECT_EQ(chunks[2].type, "IDAT");
  EXPECT_EQ(chunks[3].type, "IEND");

  const std::size_t stride = 1 + 640;
  const std::string rows = inflate(chunks[2].data, stride * 400 + 1);
  ASSERT_EQ(rows.size(), stride * 400);
  const auto pixel = [&](int x, int y) {
    EXPECT_EQ(rows[y * stride], 0) << "filter of row " << y;
    const auto number = static_cast<std::uint8_t>(rows[y * stride + 1 + x]);
    const std::string& palette = chunks[1].data;
    return Rgb{static_cast<std::uint8_t>(palette[3 * number]),
               static_cast<std::uint8_t>(palette[3 * number + 1]),
               static_cast<std::uint8_t>(palette[3 * number + 2])};
  };
  for (const Cell& cell : kCells) {
    for (int y = 0; y < 16; y += 3) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(pixel(cell.column * 8 + x, cell.row * 16 + y), expected_pixel(cell, x, y))
            << "cell " << cell.row << "," << cell.column << " pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(pixel(300, 100), kVga[0]);  // a blank cell
}

TEST(VorneIssueRender, ARenderedImageFileIsTheScreenTheReaderLoads) {
  TempDirectory dir;
  const ScreenCells screen = known_screen();
  dir.write("a picture with a long name.dat", vorne_issue::image_bytes(screen));
  EXPECT_EQ(vorne_issue::load_image(dir.path() / "a picture with a long name.dat"), screen);
}

TEST(VorneIssueRender, APartialImageLandsOnABlankScreen) {
  TempDirectory dir;
  // 2 bytes at B800:0002: the second cell only.
  dir.write("part.dat", std::string("\xFD\x00\xB8\x02\x00\x02\x00"
                                    "Z\x4E",
                                    9));
  const ScreenCells cells = vorne_issue::load_image(dir.path() / "part.dat");
  EXPECT_EQ(cells[0], ' ');
  EXPECT_EQ(cells[1], 0x07);
  EXPECT_EQ(cells[2], 'Z');
  EXPECT_EQ(cells[3], 0x4E);
}

TEST(VorneIssueRender, AShortImageFailsAsInTheReader) {
  TempDirectory dir;
  dir.write("short.dat", std::string("\xFD\x00\xB8\x00\x00\xA0\x0F"
                                     "ab",
                                     9));
  try {
    vorne_issue::load_image(dir.path() / "short.dat");
    FAIL() << "no failure";
  } catch (const std::exception& failure) {
    EXPECT_NE(std::string(failure.what()).find("\"Bad file mode\""), std::string::npos)
        << failure.what();
  }
}

// The compressor against zlib's own inflate, on data with and without repeats.
TEST(VorneIssueRender, ZlibStreamsInflateToTheirData) {
  std::mt19937 random(8);
  std::string noise(70000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string far_repeat =
      noise.substr(0, 20000) + std::string(15000, 'q') + noise.substr(0, 20000);
  std::string text;
  for (int k = 0; k < 3000; ++k) text += "row " + std::to_string(k % 37) + " of the screen\n";
  for (const std::string& data : {std::string(), std::string("x"), std::string(1000, 'a'),
                                  std::string("abcabcabcabcab"), noise, far_repeat, text}) {
    const std::string stream = vorne_issue::zlib_compress(data);
    EXPECT_EQ(inflate(stream, data.size() + 1), data) << data.size();
    EXPECT_EQ(vorne_issue::adler32(data),
              adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uInt>(data.size())));
  }
  EXPECT_LT(vorne_issue::zlib_compress(text).size(), text.size() / 10);
}

}  // namespace
