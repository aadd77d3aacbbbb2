#include "content/screen_image.h"

#include <gtest/gtest.h>

#include <string>

#include "console/run_time_error.h"
#include "console/text_screen.h"
#include "platform/headless/headless_backend.h"
#include "reader_run.h"
#include "screen_checks.h"
#include "temp_directory.h"

namespace {

using namespace testing_screen;

std::string header(std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
                   std::uint8_t marker = 0xFD) {
  std::string h(1, static_cast<char>(marker));
  for (std::uint16_t v : {segment, offset, length}) {
    h += static_cast<char>(v & 0xFF);
    h += static_cast<char>(v >> 8);
  }
  return h;
}

// Cell k holds character 'A' + k % 26 and attribute k % 256.
std::string cells(std::size_t count, std::size_t first = 0) {
  std::string data;
  for (std::size_t k = first; k < first + count; ++k) {
    data += static_cast<char>('A' + k % 26);
    data += static_cast<char>(k % 256);
  }
  return data;
}

class ScreenImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reader_run::fresh_run();
    console::set_color(3, 1);
    console::locate(7, 9);
    fill_screen('.', 0x07);
  }
  static void expect_cursor_and_colours_kept() {
    EXPECT_EQ(console::text_screen().cursor_row, 7);
    EXPECT_EQ(console::text_screen().cursor_column, 9);
    EXPECT_EQ(console::text_screen().attribute, 0x13);
  }
  static int error_of(const char* name) {
    try {
      content::load_screen_image(name);
    } catch (const console::RunTimeError& e) {
      return e.code;
    }
    return 0;
  }
  TempDirectory dir_;
};

TEST_F(ScreenImageTest, FullImageReplacesEveryCellWhateverTheMarker) {
  for (std::uint8_t marker : {0xFD, 0x00}) {
    fill_screen('.', 0x07);
    dir_.write("full.dat", header(0xB800, 0, 4000, marker) + cells(2000));
    content::load_screen_image("full.dat");
    const std::string data = cells(2000);
    EXPECT_TRUE(
        std::equal(data.begin(), data.end(), platform::video().memory.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    expect_cursor_and_colours_kept();
  }
}

TEST_F(ScreenImageTest, PartialImagesChangeOnlyTheirCells) {
  dir_.write("row2.dat", header(0xB800, 160, 160) + cells(80));
  content::load_screen_image("row2.dat");
  EXPECT_EQ(row_text(1), std::string(80, '.'));
  EXPECT_EQ(char_at(2, 1), 'A');
  EXPECT_EQ(attr_at(2, 80), 79);
  EXPECT_EQ(row_text(3), std::string(80, '.'));

  dir_.write("empty.dat", header(0xB800, 0, 0));
  content::load_screen_image("empty.dat");
  EXPECT_EQ(row_text(1), std::string(80, '.'));
  expect_cursor_and_colours_kept();
}

TEST_F(ScreenImageTest, SegmentAndOffsetCombineIntoTheTarget) {
  // 0xB80A:0 is the same place as 0xB800:160.
  dir_.write("row2.dat", header(0xB80A, 0, 2) + "Zz");
  content::load_screen_image("row2.dat");
  EXPECT_EQ(char_at(2, 1), 'Z');
  EXPECT_EQ(attr_at(2, 1), 'z');
}

TEST_F(ScreenImageTest, BytesOutsideTheStoreAreDropped) {
  // Starts one cell before the store, and another runs past its end.
  dir_.write("before.dat", header(0xB7FF, 14, 4) + "xyAB");
  content::load_screen_image("before.dat");
  EXPECT_EQ(char_at(1, 1), 'A');
  EXPECT_EQ(attr_at(1, 1), 'B');
  dir_.write("after.dat", header(0xB800, 3998, 6) + "QRSTUV");
  content::load_screen_image("after.dat");
  EXPECT_EQ(char_at(25, 80), 'Q');
  EXPECT_EQ(attr_at(25, 80), 'R');
  dir_.write("far.dat", header(0x0000, 0, 4) + "abcd");
  content::load_screen_image("far.dat");
  EXPECT_EQ(row_text(2), std::string(80, '.'));
}

TEST_F(ScreenImageTest, BytesAfterTheLengthAreNotRead) {
  dir_.write("long.dat", header(0xB800, 0, 4000) + cells(2000) + std::string(93, 'X'));
  content::load_screen_image("long.dat");
  EXPECT_EQ(char_at(25, 80), 'A' + 1999 % 26);
}

TEST_F(ScreenImageTest, ShortFilesRaiseBadFileModeAfterStoringWhatWasRead) {
  dir_.write("five.dat", header(0xB800, 0, 4000).substr(0, 5));
  EXPECT_EQ(error_of("five.dat"), console::error::kBadFileMode);
  EXPECT_EQ(row_text(1), std::string(80, '.'));

  dir_.write("short.dat", header(0xB800, 0, 4000) + cells(1500));
  EXPECT_EQ(error_of("short.dat"), console::error::kBadFileMode);
  EXPECT_EQ(char_at(1, 1), 'A');
  EXPECT_EQ(char_at(19, 60), 'A' + 1499 % 26);  // cell 1499 is row 19, column 60
  EXPECT_EQ(char_at(19, 61), '.');
}

TEST_F(ScreenImageTest, MissingFileIsFileNotFoundAndNamesIgnoreCase) {
  EXPECT_EQ(error_of("vorne1.dat"), console::error::kFileNotFound);
  dir_.write("VORNE2.DAT", header(0xB800, 0, 2) + "V!");
  content::load_screen_image("Vorne2.dat");
  EXPECT_EQ(char_at(1, 1), 'V');
}

TEST_F(ScreenImageTest, EveryLoadClosesItsFile) {
  dir_.write("full.dat", header(0xB800, 0, 4000) + cells(2000));
  dir_.write("short.dat", header(0xB800, 0, 10));
  const auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  const auto before = open_descriptors();
  for (int i = 0; i < 50; ++i) {
    content::load_screen_image("full.dat");
    EXPECT_EQ(error_of("short.dat"), console::error::kBadFileMode);
  }
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
