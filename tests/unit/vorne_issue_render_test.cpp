// `vorne-issue render` and the page's raster: a known screen drawn as pixels
// (in colour numbers, in RGBA, in both blink phases) and as a PNG that zlib
// reads back, compared at chosen places with the font's glyphs and the VGA
// palette.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/raster/console_font.h"
#include "platform/raster/screen_raster.h"
#include "temp_directory.h"
#include "tools/vorne_issue/image_file.h"
#include "tools/vorne_issue/png_writer.h"
#include "vga_palette.h"

namespace {

using vorne_issue::ScreenCells;

using vga::Rgb;
constexpr auto& kVga = vga::kPalette;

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

ScreenCells blank_screen() {
  ScreenCells cells;
  for (std::size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = 0x07;
  }
  return cells;
}

// row, column: 0-based.
void put(ScreenCells& cells, int row, int column, std::uint8_t character, std::uint8_t attribute) {
  const std::size_t at = 2 * (static_cast<std::size_t>(row) * 80 + column);
  cells[at] = character;
  cells[at + 1] = attribute;
}

ScreenCells known_screen() {
  ScreenCells cells = blank_screen();
  for (const Cell& cell : kCells) put(cells, cell.row, cell.column, cell.character, cell.attribute);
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

// Colour numbers of one cell's pixels, row by row.
std::array<std::uint8_t, 8 * 16> cell_pixels(const platform::IndexedImage& image, int row,
                                             int column) {
  std::array<std::uint8_t, 8 * 16> pixels{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = image.at(column * 8 + x, row * 16 + y);
  }
  return pixels;
}

TEST(ScreenRaster, HiddenPhaseLeavesBlinkingCellsTheirBackgroundOnly) {
  // A blinking full block, yellow on blue; beside it the same without blink.
  ScreenCells cells = blank_screen();
  put(cells, 3, 10, 0xDB, 0x9E);
  put(cells, 3, 11, 0xDB, 0x1E);
  const auto& glyphs = platform::builtin_glyphs();
  const platform::IndexedImage visible =
      platform::rasterize(cells, glyphs, platform::BlinkPhase::kVisible);
  const platform::IndexedImage hidden =
      platform::rasterize(cells, glyphs, platform::BlinkPhase::kHidden);
  for (std::uint8_t number : cell_pixels(visible, 3, 10)) EXPECT_EQ(number, 14);
  for (std::uint8_t number : cell_pixels(hidden, 3, 10)) EXPECT_EQ(number, 1);
  EXPECT_EQ(cell_pixels(hidden, 3, 11), cell_pixels(visible, 3, 11));
  // Everything but the blinking cell is the same in both phases.
  int differing = 0;
  for (std::size_t k = 0; k < visible.pixels.size(); ++k) {
    differing += visible.pixels[k] != hidden.pixels[k];
  }
  EXPECT_EQ(differing, 8 * 16);
}

TEST(ScreenRaster, OnlyTheBlinkBitMakesAScreenBlink) {
  ScreenCells cells = blank_screen();
  put(cells, 0, 0, 'A', 0x7F);
  EXPECT_FALSE(platform::has_blinking_cells(cells));
  put(cells, 24, 79, ' ', 0x80);
  EXPECT_TRUE(platform::has_blinking_cells(cells));
}

TEST(ScreenRaster, RgbaPixelsAreTheVgaColoursOpaqueInBothPhases) {
  // A blinking full block, light red on cyan, at the top left, and a space after it.
  ScreenCells cells = blank_screen();
  put(cells, 0, 0, 0xDB, 0xBC);
  put(cells, 0, 1, ' ', 0x3C);
  std::vector<std::uint32_t> visible(640 * 400), hidden(640 * 400);
  const auto& glyphs = platform::builtin_glyphs();
  platform::rasterize_rgba(cells, glyphs, platform::BlinkPhase::kVisible, visible.data());
  platform::rasterize_rgba(cells, glyphs, platform::BlinkPhase::kHidden, hidden.data());
  // Red, green, blue and alpha, in that order in memory.
  const auto pixel = [](const std::vector<std::uint32_t>& image, int x, int y) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &image[static_cast<std::size_t>(y) * 640 + x], 4);
    EXPECT_EQ(bytes[3], 0xFF);
    return Rgb{bytes[0], bytes[1], bytes[2]};
  };
  EXPECT_EQ(pixel(visible, 0, 0), kVga[12]);
  EXPECT_EQ(pixel(visible, 7, 15), kVga[12]);
  EXPECT_EQ(pixel(hidden, 0, 0), kVga[3]);
  EXPECT_EQ(pixel(hidden, 7, 15), kVga[3]);
  EXPECT_EQ(pixel(visible, 8, 0), kVga[3]);
  EXPECT_EQ(pixel(visible, 639, 399), kVga[0]);
  // Every pixel is the colour of the number the indexed drawing has there.
  const platform::IndexedImage numbers =
      platform::rasterize(known_screen(), glyphs, platform::BlinkPhase::kHidden);
  platform::rasterize_rgba(known_screen(), glyphs, platform::BlinkPhase::kHidden, hidden.data());
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(pixel(hidden, x, y), kVga[numbers.at(x, y)]) << x << "," << y;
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

}  // namespace
