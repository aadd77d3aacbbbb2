// SAUCE records read from the end of an art file's bytes, and the one pack
// writes read back.
#include "tools/vorne_issue/sauce_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "art_fixtures.h"

namespace {

using art_fixtures::Sauce;
using art_fixtures::sauce_record;
using art_fixtures::with_sauce;

struct Found {
  std::size_t art_bytes;
  int width;
  bool ice_colours;
};

struct SauceCase {
  std::string name;
  std::string file;
  std::optional<Found> found;
};

const std::string kArt = "AB";

const SauceCase kCases[] = {
    {"art without a record", "plain art\r\n", std::nullopt},
    {"fewer bytes than a record", std::string(127, 'x'), std::nullopt},
    {"a record id that is not at the end", sauce_record({}) + "more art", std::nullopt},
    {"the record alone", sauce_record({}), Found{0, 80, false}},
    {"after a Ctrl-Z, which belongs to the art's bytes", with_sauce(kArt, {}), Found{3, 80, false}},
    {"without a Ctrl-Z", with_sauce(kArt, {}, false), Found{2, 80, false}},
    {"after comment lines", with_sauce(kArt, {.comment_lines = 2}), Found{3, 80, false}},
    {"comment lines counted but not there", kArt + "\x1A" + sauce_record({.comment_lines = 2}),
     Found{3, 80, false}},
    {"more comment lines counted than the file holds", kArt + sauce_record({.comment_lines = 255}),
     Found{2, 80, false}},
    {"a width and iCE colours", with_sauce(kArt, {.width = 160, .ice_colours = true}),
     Found{3, 160, true}},
    {"ASCII art", with_sauce(kArt, {.width = 40, .file_type = 0}), Found{3, 40, false}},
    {"ANSImation", with_sauce(kArt, {.width = 40, .file_type = 2}), Found{3, 40, false}},
    {"a character file type whose numbers are no width",
     with_sauce(kArt, {.width = 40, .ice_colours = true, .file_type = 3}), Found{3, 0, false}},
    {"no character data", with_sauce(kArt, {.width = 40, .ice_colours = true, .data_type = 2}),
     Found{3, 0, false}},
};

TEST(SauceRecord, IsFoundAtTheEndOfTheFile) {
  for (const SauceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<vorne_issue::SauceRecord> found = vorne_issue::find_sauce(c.file);
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (!found) continue;
    EXPECT_EQ(found->art_bytes, c.found->art_bytes);
    EXPECT_EQ(found->width, c.found->width);
    EXPECT_EQ(found->ice_colours, c.found->ice_colours);
  }
}

TEST(SauceRecord, TheRecordForAScreenIsReadBack) {
  const std::string art = "\x1b[0mart of 25 rows\r\n";
  const std::string sauce = vorne_issue::sauce_for_screen(art.size());
  ASSERT_EQ(sauce.size(), 1u + 128);
  const std::optional<vorne_issue::SauceRecord> found = vorne_issue::find_sauce(art + sauce);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->art_bytes, art.size() + 1);
  EXPECT_EQ(found->width, 80);
  EXPECT_FALSE(found->ice_colours);
}

}  // namespace
