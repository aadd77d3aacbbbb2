// The screen image format read from bytes: the header, the data the file
// holds, and where in the display memory each data byte lands.
#include "content/screen_image_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using content::ImageFault;
using content::ImageHeader;

std::string header(std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
                   char marker = '\xFD') {
  std::string h(1, marker);
  for (std::uint16_t v : {segment, offset, length}) {
    h += static_cast<char>(v & 0xFF);
    h += static_cast<char>(v >> 8);
  }
  return h;
}

struct ReadCase {
  std::string name;
  std::string bytes;
  ImageHeader header;
  std::size_t data_bytes;
  ImageFault fault;
};

const ReadCase kReadCases[] = {
    {"full screen",
     header(0xB800, 0, 4000) + std::string(4000, 'c'),
     {0xFD, 0xB800, 0, 4000},
     4000,
     ImageFault::kNone},
    {"another marker",
     header(0xB800, 0, 2, '\x00') + "ab",
     {0x00, 0xB800, 0, 2},
     2,
     ImageFault::kNone},
    {"no data", header(0xB800, 0, 0), {0xFD, 0xB800, 0, 0}, 0, ImageFault::kNone},
    {"bytes after the data",
     header(0xB800, 0, 4000) + std::string(4093, 'c'),
     {0xFD, 0xB800, 0, 4000},
     4000,
     ImageFault::kNone},
    {"the longest data",
     header(0xB800, 0, 0xFFFF) + std::string(0xFFFF, 'c'),
     {0xFD, 0xB800, 0, 0xFFFF},
     0xFFFF,
     ImageFault::kNone},
    {"empty file", "", {}, 0, ImageFault::kShortHeader},
    {"five bytes", header(0xB800, 0, 4000).substr(0, 5), {}, 0, ImageFault::kShortHeader},
    {"one byte short of a header",
     header(0xB800, 0, 4000).substr(0, 6),
     {},
     0,
     ImageFault::kShortHeader},
    {"short data",
     header(0xB800, 0, 4000) + std::string(3000, 'c'),
     {0xFD, 0xB800, 0, 4000},
     3000,
     ImageFault::kShortData},
    {"a header alone that promises data",
     header(0xB800, 160, 160),
     {0xFD, 0xB800, 160, 160},
     0,
     ImageFault::kShortData},
};

TEST(ScreenImageFile, ReadsTheHeaderAndTheDataItHolds) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    const content::ScreenImage image = content::read_screen_image(c.bytes);
    EXPECT_EQ(image.fault, c.fault);
    EXPECT_EQ(image.header, c.header);
    EXPECT_EQ(image.data.size(), c.data_bytes);
    if (c.data_bytes > 0) {
      EXPECT_EQ(image.data.data(), c.bytes.data() + 7);
    }
  }
}

TEST(ScreenImageFile, AHeaderIsWrittenAsItIsRead) {
  EXPECT_EQ(content::image_header_bytes(content::kFullScreenHeader),
            std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
  const ImageHeader odd{0x12, 0xB80A, 0x0102, 0xFFFF};
  EXPECT_EQ(content::read_image_header(content::image_header_bytes(odd)), odd);
  EXPECT_EQ(content::read_image_header("\xFD\x00\xB8"), std::nullopt);
}

struct PlaceCase {
  std::string name;
  ImageHeader header;
  std::size_t count;
  long start, first, last;  // data byte 0 at store byte start; first to last covered
};

// Store byte 0 is B800:0000, the address B8000; the store is 4000 bytes.
const PlaceCase kPlaceCases[] = {
    {"the whole screen", {0xFD, 0xB800, 0, 4000}, 4000, 0, 0, 4000},
    {"row 2", {0xFD, 0xB800, 160, 160}, 160, 160, 160, 320},
    {"segment and offset add up", {0xFD, 0xB80A, 0, 2}, 2, 160, 160, 162},
    {"the same screen by another name", {0xFD, 0xB000, 0x8000, 4000}, 4000, 0, 0, 4000},
    {"one cell before the store", {0xFD, 0xB7FF, 14, 4}, 4, -2, 0, 2},
    {"past the store's end", {0xFD, 0xB800, 3998, 6}, 6, 3998, 3998, 4000},
    {"half past the end", {0xFD, 0xB800, 2000, 4000}, 4000, 2000, 2000, 4000},
    {"on an attribute byte", {0xFD, 0xB800, 1, 3999}, 3999, 1, 1, 4000},
    {"fewer bytes than the header's length", {0xFD, 0xB800, 0, 4000}, 3000, 0, 0, 3000},
};

TEST(ScreenImageFile, DataLandsAtSegmentTimesSixteenPlusOffset) {
  for (const PlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(c.name);
    const content::ImagePlace place = content::image_place(c.header, c.count);
    EXPECT_EQ(place.start, c.start);
    EXPECT_EQ(place.first, c.first);
    EXPECT_EQ(place.last, c.last);
    EXPECT_TRUE(place.on_screen());
  }
}

TEST(ScreenImageFile, DataOutsideTheStoreLandsNowhere) {
  const ImageHeader off_screen[] = {
      {0xFD, 0x0000, 0, 4000},        // far below the screen
      {0xFD, 0xB7FF, 0, 16},          // ends where the store starts
      {0xFD, 0xB900, 0, 4000},        // above its end
      {0xFD, 0xB800, 4000, 2},        // right after its last byte
      {0xFD, 0xFFFF, 0xFFFF, 0xFFFF}  // as high as a header reaches
  };
  for (const ImageHeader& header : off_screen) {
    EXPECT_FALSE(content::image_place(header, header.length).on_screen()) << header.segment;
  }
  EXPECT_FALSE(content::image_place({0xFD, 0xB800, 0, 0}, 0).on_screen());
}

TEST(ScreenImageFile, OnlyTheBytesThatLandInTheStoreAreStored) {
  platform::DisplayMemory store;
  store.fill('.');
  content::store_image_data(content::image_place({0xFD, 0xB7FF, 14, 4}, 4), "xyAB", store);
  content::store_image_data(content::image_place({0xFD, 0xB800, 3998, 6}, 6), "QRSTUV", store);
  content::store_image_data(content::image_place({0xFD, 0xB800, 160, 2}, 2), "Zz", store);
  EXPECT_EQ(std::string(store.begin(), store.begin() + 3), "AB.");
  EXPECT_EQ(std::string(store.begin() + 159, store.begin() + 163), ".Zz.");
  EXPECT_EQ(std::string(store.end() - 3, store.end()), ".QR");
  EXPECT_EQ(std::count(store.begin(), store.end(), '.'), 4000 - 6);
}

}  // namespace
