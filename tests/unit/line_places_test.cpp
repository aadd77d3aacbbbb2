// Resuming near a line of an unchanged file, as the viewer's redraws do:
// wherever the channel goes on, the number it gives is the number of the
// line read there, counted from the origin as a reading from the start
// would count it.
#include "console/line_places.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case_names.h"
#include "console/input_file.h"
#include "reader_run.h"
#include "temp_directory.h"

namespace {

using console::kFirstLine;

constexpr int kBodyLines = 1000;
constexpr float kSpacing = 17;
constexpr float kHeading = 600;
constexpr std::uint64_t kEveryLine = ~std::uint64_t{0};
constexpr std::string_view kStop = "<EOF>";
const std::array<std::string_view, 1> kStopLines = {kStop};

// Lines of 200 bytes, so that the file takes several blocks of the channel.
std::string body_line(int n) {
  std::string line = "line " + std::to_string(n) + " ";
  line.resize(200, static_cast<char>('a' + n % 26));
  return line;
}

// A header line, then the body; some body lines replaced.
std::string file_bytes(const std::vector<std::pair<int, std::string>>& replaced = {}) {
  std::vector<std::string> lines = {"Header"};
  for (int n = 1; n <= kBodyLines; ++n) lines.push_back(body_line(n));
  for (const auto& [n, text] : replaced) lines[static_cast<std::size_t>(n)] = text;
  return reader_run::crlf_lines(lines);
}

class LinePlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reader_run::fresh_run();
    dir_.write("art.dat", file_bytes());
  }
  void TearDown() override { app::reset_run_state(nullptr); }

  static void reopen() {
    console::close_input();
    console::open_input("art.dat");
  }

  // A first reading as the viewer's redraw reads: past the header, the body
  // numbered, the lines before kHeading passed in runs, then that line read
  // (unless a stop line came first).
  static void number_and_pass() {
    reopen();
    console::read_line();
    console::number_lines_from_here();
    ASSERT_EQ(console::resume_near_line(kHeading, kSpacing), kFirstLine);
    const auto before = static_cast<std::uint64_t>(kHeading) - 1;
    if (!console::skip_lines(before, kStopLines).stopped) console::read_line();
  }

  // Opened afresh and resumed near the line: the number it gives and the
  // line read there.
  static std::optional<std::pair<float, std::string>> resumed_near(float line) {
    reopen();
    const std::optional<float> at = console::resume_near_line(line, kSpacing);
    if (!at) return std::nullopt;
    return std::pair{*at, console::read_line()};
  }

  TempDirectory dir_;
};

struct NearCase {
  float line;
  float place;  // the last of lines 1 and 600 - 17k at or before it
};

TEST_F(LinePlacesTest, AnUnchangedFileResumesAtTheLastPlaceBeforeTheLine) {
  number_and_pass();
  for (const NearCase& c : std::vector<NearCase>{
           {1, 1}, {4, 1}, {5, 5}, {100, 90}, {599, 583}, {600, 600}, {601, 600}, {900, 600}}) {
    SCOPED_TRACE(c.line);
    const auto resumed = resumed_near(c.line);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->first, c.place);
    EXPECT_EQ(resumed->second, body_line(static_cast<int>(c.place)));
  }
}

struct ChangeCase {
  const char* name;
  std::function<void(const TempDirectory&)> apply;
};

TEST_F(LinePlacesTest, AChangedFileIsReadFromItsStart) {
  const std::vector<ChangeCase> changes = {
      {"another size", [](const TempDirectory& dir) { dir.write("art.dat", "Header\r\nx\r\n"); }},
      {"the same size, other bytes",
       [](const TempDirectory& dir) {
         dir.write("art.dat", file_bytes({{300, body_line(301)}}));
       }},
      {"replaced by another file",
       [](const TempDirectory& dir) {
         dir.write("new.dat", file_bytes());
         std::filesystem::rename("new.dat", "art.dat");
       }},
  };
  for (const ChangeCase& change : changes) {
    SCOPED_TRACE(change.name);
    dir_.write("art.dat", file_bytes());
    number_and_pass();
    change.apply(dir_);
    reopen();
    EXPECT_FALSE(console::resume_near_line(kHeading, kSpacing));
    EXPECT_EQ(console::read_line(), "Header");
  }
}

// The stop line comes just before line 311, where a place is wanted next: a
// place kept after it would go on past it.
TEST_F(LinePlacesTest, NoPlaceIsKeptPastALineTheReadingStoppedAt) {
  dir_.write("art.dat", file_bytes({{310, std::string(kStop)}}));
  const std::vector<std::pair<const char*, std::function<void()>>> readings = {
      {"passed in runs", [] { number_and_pass(); }},
      {"read line by line",
       [] {
         reopen();
         console::read_line();
         console::number_lines_from_here();
         ASSERT_EQ(console::resume_near_line(kHeading, kSpacing), kFirstLine);
         while (console::read_line() != kStop) {
         }
       }},
  };
  for (const auto& [name, read] : readings) {
    SCOPED_TRACE(name);
    read();
    reopen();
    EXPECT_EQ(console::resume_near_line(kHeading, kSpacing), 294);
    const console::SkippedLines to_stop = console::skip_lines(kEveryLine, kStopLines);
    EXPECT_TRUE(to_stop.stopped);
    EXPECT_EQ(to_stop.count, 310u - 294u + 1u);
  }
}

// Two articles in one file: the second's numbering has none of the first's places.
TEST_F(LinePlacesTest, ANewNumberingForgetsThePlacesOfTheOldOne) {
  number_and_pass();
  reopen();
  console::skip_lines(400, {});  // the header and body lines 1-399
  console::number_lines_from_here();
  const auto resumed = resumed_near(100);
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->first, kFirstLine);
  EXPECT_EQ(resumed->second, body_line(400));
}

// An item is not a line: after one, nothing read is numbered, so no place
// is kept.
TEST_F(LinePlacesTest, AReadNumberEndsTheNumbering) {
  dir_.write("art.dat", file_bytes({{1, "7"}}));
  reopen();
  console::read_line();
  console::number_lines_from_here();
  ASSERT_EQ(console::resume_near_line(kHeading, kSpacing), kFirstLine);
  EXPECT_EQ(console::read_number(), 7);
  console::skip_lines(static_cast<std::uint64_t>(kHeading), {});
  const auto resumed = resumed_near(kHeading);
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->first, kFirstLine);
  EXPECT_EQ(resumed->second, "7");
}

}  // namespace
