// Passing over lines without their text, and going back to a marked place:
// both must agree with read_line byte for byte and error for error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case_names.h"
#include "console/input_file.h"
#include "console/run_time_error.h"
#include "reader_run.h"
#include "temp_directory.h"

namespace {

using console::kInputBlockBytes;

constexpr std::uint64_t kEveryLine = ~std::uint64_t{0};

// What read_line gives line after line, and the error that ends it.
struct Lines {
  std::vector<std::string> text;
  int error = 0;
};

Lines read_all() {
  Lines lines;
  try {
    for (;;) lines.text.push_back(console::read_line());
  } catch (const console::RunTimeError& e) {
    lines.error = e.code;
  }
  return lines;
}

// The bytes, and the lines and the error read_line gives for them by the rules.
struct Case {
  const char* name;
  std::string bytes;
  Lines expected;
};

constexpr int kPastEnd = console::error::kInputPastEndOfFile;
constexpr int kTooLong = console::error::kIllegalFunctionCall;

std::string bytes_of(std::string_view text) {
  return std::string(text);
}

// A line that ends at the first block's end: the block boundary falls
// inside what follows its text (ending); kept is what of that the line keeps.
Case boundary(const char* name, std::size_t ending_in_block, std::string_view ending,
              std::string_view kept, std::vector<std::string> after) {
  const std::string filler(98, 'f');
  std::string bytes;
  std::vector<std::string> lines;
  while (bytes.size() + 2 * filler.size() < kInputBlockBytes) {
    bytes += filler + "\r\n";
    lines.push_back(filler);
  }
  const std::string text(kInputBlockBytes - ending_in_block - bytes.size(), 'b');
  bytes += text + std::string(ending) + "next\r\nlast\r\n";
  lines.push_back(text + std::string(kept));
  lines.insert(lines.end(), after.begin(), after.end());
  if (ending.find('\x1A') == std::string_view::npos) lines.insert(lines.end(), {"next", "last"});
  return {name, bytes, {lines, kPastEnd}};
}

const std::string kLongest(32766, 'L');

const std::vector<Case> kCases = {
    {"CR LF lines", "AB\r\nXY\r\n<EOF>\r\nafter\r\n", {{"AB", "XY", "<EOF>", "after"}, kPastEnd}},
    {"no line end at the end", "AB\r\nXY", {{"AB", "XY"}, kPastEnd}},
    {"LF inside, CR after LF kept",
     "A\nB\r\nA\n\rB\r\nA\n\n\rB\r\nC\r\n",
     {{"A\nB", "A\n\rB", "A\n\n\rB", "C"}, kPastEnd}},
    {"lone CRs and empty lines", "A\rB\r\r\r\n\r\nC", {{"A", "B", "", "", "", "C"}, kPastEnd}},
    {"Ctrl-Z ends the data",
     bytes_of("A\r\nB\x1A"
              "C\r\nD\r\n"),
     {{"A", "B"}, kPastEnd}},
    {"Ctrl-Z with blocks after it",
     "A\r\n\x1A" + std::string(2 * kInputBlockBytes, 'x') + "\r\nB\r\n",
     {{"A"}, kPastEnd}},
    {"Ctrl-Z right after CR", "A\r\x1A\r\nB\r\n", {{"A"}, kPastEnd}},
    {"NULs dropped",
     std::string("A\0B\r\n\0\r\n<E\0OF>\r\nC\r\n", 18),
     {{"AB", "", "<EOF>", "C"}, kPastEnd}},
    {"NUL between LF and CR", std::string("A\n\0\rB\r\n", 7), {{"A\n", "B"}, kPastEnd}},
    {"empty file", "", {{}, kPastEnd}},
    boundary("CR last in a block, LF first in the next", 1, "\r\n", "", {}),
    boundary("CR LF at a block's end", 2, "\r\n", "", {}),
    boundary("LF last in a block, CR first in the next", 1, "\n\r\r\n", "\n\r", {}),
    boundary("CR last in a block, a byte given back", 1, "\rB\r\n", "", {"B"}),
    boundary("Ctrl-Z first in a block", 2, "\r\n\x1A", "", {}),
    {"longest line across a block end",
     "A\r\n" + kLongest + "\r\nE\r\n",
     {{"A", kLongest, "E"}, kPastEnd}},
    {"longest line", kLongest + "\r\nE\r\n", {{kLongest, "E"}, kPastEnd}},
    {"line one byte too long", "A\r\n" + kLongest + "L\r\nE\r\n", {{"A"}, kTooLong}},
    {"long line with NULs fits when they are counted",
     kLongest.substr(3) + std::string(3, '\0') + "\r\nE",
     {{kLongest.substr(3), "E"}, kPastEnd}},
    {"dropped NULs make a line too long",
     "A\r\n" + kLongest + std::string(3, '\0') + "\r\nE",
     {{"A"}, kTooLong}},
};

class InputSkipTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    reader_run::fresh_run();
    dir_.write("IN.DAT", GetParam().bytes);
    reference_ = read_lines();
    EXPECT_EQ(reference_.text, GetParam().expected.text);
    EXPECT_EQ(reference_.error, GetParam().expected.error);
  }
  void TearDown() override { app::reset_run_state(nullptr); }
  Lines read_lines() {
    console::close_input();
    console::open_input("in.dat");
    return read_all();
  }
  void reopen() {
    console::close_input();
    console::open_input("in.dat");
  }

  TempDirectory dir_;
  Lines reference_;
};

TEST_P(InputSkipTest, PassesOverTheLinesReadLineReads) {
  const std::size_t lines = reference_.text.size();
  for (std::size_t skip = 0; skip <= lines; ++skip) {
    SCOPED_TRACE("skipping " + std::to_string(skip));
    reopen();
    EXPECT_EQ(console::skip_lines(skip, {}).count, skip);
    const Lines rest = read_all();
    EXPECT_EQ(rest.error, reference_.error);
    EXPECT_EQ(rest.text,
              std::vector<std::string>(reference_.text.begin() + skip, reference_.text.end()));
  }
  reopen();
  int error = 0;
  try {
    console::skip_lines(kEveryLine, {});
  } catch (const console::RunTimeError& e) {
    error = e.code;
  }
  EXPECT_EQ(error, reference_.error);
}

TEST_P(InputSkipTest, StopsAfterTheFirstLineEqualToOneGiven) {
  for (std::size_t k = 0; k < reference_.text.size(); ++k) {
    const std::string& wanted = reference_.text[k];
    const std::size_t first =
        static_cast<std::size_t>(std::find(reference_.text.begin(), reference_.text.end(), wanted) -
                                 reference_.text.begin());
    const std::array<std::string_view, 2> stop_at = {"no such line", wanted};
    reopen();
    const console::SkippedLines skipped = console::skip_lines(kEveryLine, stop_at);
    EXPECT_TRUE(skipped.stopped) << k;
    EXPECT_EQ(skipped.count, first + 1) << k;
  }
}

// The bytes a mark holds are the file's bytes just before its offset.
void expect_bytes_before(const console::InputMark& mark, const std::string& bytes) {
  const std::size_t held = std::min<std::size_t>(mark.offset, console::kMarkedBytes);
  EXPECT_EQ(std::string(mark.before.begin(), mark.before.begin() + mark.before_count),
            bytes.substr(mark.offset - held, held))
      << "offset " << mark.offset;
}

TEST_P(InputSkipTest, ResumesAtAMarkInALaterOpen) {
  const std::size_t lines = reference_.text.size();
  for (std::size_t skip = 0; skip < lines; ++skip) {
    SCOPED_TRACE("mark after " + std::to_string(skip));
    reopen();
    console::skip_lines(skip, {});
    const console::InputMark mark = console::mark_input();
    expect_bytes_before(mark, GetParam().bytes);
    reopen();
    ASSERT_TRUE(console::resume_input(mark));
    const Lines rest = read_all();
    EXPECT_EQ(rest.text,
              std::vector<std::string>(reference_.text.begin() + skip, reference_.text.end()));
    EXPECT_EQ(rest.error, reference_.error);

    // A mark taken after the resume holds the bytes before it as well.
    reopen();
    ASSERT_TRUE(console::resume_input(mark));
    console::skip_lines(1, {});
    const console::InputMark next = console::mark_input();
    expect_bytes_before(next, GetParam().bytes);
    reopen();
    ASSERT_TRUE(console::resume_input(next));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, InputSkipTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name)) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
});

class InputMarkTest : public ::testing::Test {
 protected:
  void SetUp() override { reader_run::fresh_run(); }
  void TearDown() override { app::reset_run_state(nullptr); }

  // A mark after the first line of a file of two lines.
  console::InputMark mark_in(const std::string& bytes) {
    dir_.write("IN.DAT", bytes);
    console::close_input();
    console::open_input("in.dat");
    console::read_line();
    const console::InputMark mark = console::mark_input();
    console::close_input();
    return mark;
  }
  bool resumes(const console::InputMark& mark) {
    console::close_input();
    console::open_input("in.dat");
    return console::resume_input(mark);
  }

  TempDirectory dir_;
};

TEST_F(InputMarkTest, AChangedFileRefusesTheMarkAndIsReadFromTheStart) {
  const console::InputMark mark = mark_in("first\r\nsecond\r\n");
  ASSERT_TRUE(resumes(mark));
  EXPECT_EQ(console::read_line(), "second");

  dir_.write("IN.DAT", "first\r\nsecond line\r\n");  // another size
  EXPECT_FALSE(resumes(mark));
  EXPECT_EQ(console::read_line(), "first");

  const console::InputMark same_size = mark_in("first\r\nsecond\r\n");
  const std::string path = (dir_.path() / "IN.DAT").string();
  dir_.write("IN.DAT", "FIRST\r\nSECOND\r\n");
  using FileTime = decltype(std::declval<struct stat>().st_mtim);  // access, modification
  const std::array<FileTime, 2> times = {
      FileTime{same_size.file.modified_seconds, same_size.file.modified_nanoseconds},
      FileTime{same_size.file.modified_seconds + 1, same_size.file.modified_nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times.data(), 0), 0);
  EXPECT_FALSE(resumes(same_size));
  EXPECT_EQ(console::read_line(), "FIRST");

  const console::InputMark replaced = mark_in("first\r\nsecond\r\n");
  dir_.write("NEW.DAT", "first\r\nsecond\r\n");
  std::filesystem::rename(dir_.path() / "NEW.DAT", path);  // another inode
  EXPECT_FALSE(resumes(replaced));
  EXPECT_EQ(console::read_line(), "first");
}

// A file rewritten in place can keep its size and times (written through a
// shared mapping, say): the mark below is given the identity of the file
// open now, as if nothing told the two apart but their contents.
TEST_F(InputMarkTest, ARewriteThatKeepsTheIdentityIsCaughtByTheBytesBeforeTheMark) {
  struct Rewrite {
    const char* name;
    std::string bytes;  // the same size as "first\r\nsecond\r\n"
    std::string next_line;
  };
  const Rewrite rewrites[] = {
      {"the line before the mark is longer", "firsts\r\necond\r\n", "firsts"},
      {"the bytes before the mark differ", "FIRST\r\nsecond\r\n", "FIRST"},
      {"the bytes after the mark alone differ", "first\r\nSECOND\r\n", "SECOND"},
  };
  for (const Rewrite& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.name);
    console::InputMark mark = mark_in("first\r\nsecond\r\n");
    dir_.write("IN.DAT", rewrite.bytes);
    console::close_input();
    console::open_input("in.dat");
    mark.file = console::mark_input().file;
    EXPECT_EQ(console::resume_input(mark), rewrite.next_line == "SECOND");
    EXPECT_EQ(console::read_line(), rewrite.next_line);
  }
}

TEST_F(InputMarkTest, ARefusedMarkLeavesTheReadingWhereItWas) {
  constexpr int kLines = 1000;  // of 100 bytes: a few blocks
  constexpr int kReadBefore = 400;
  std::string bytes;
  for (int n = 1; n <= kLines; ++n) {
    const std::string number = std::to_string(n);
    bytes += number + std::string(98 - number.size(), '.') + "\r\n";
  }
  dir_.write("IN.DAT", bytes);
  console::open_input("in.dat");
  console::read_line();
  console::InputMark changed = console::mark_input();
  changed.before[0] ^= 1;
  console::skip_lines(kReadBefore - 1, {});
  EXPECT_FALSE(console::resume_input(changed));
  const Lines rest = read_all();
  ASSERT_EQ(rest.text.size(), std::size_t{kLines - kReadBefore});
  EXPECT_EQ(rest.text.front().substr(0, 4), std::to_string(kReadBefore + 1) + ".");
  EXPECT_EQ(rest.text.back().substr(0, 5), std::to_string(kLines) + ".");
  EXPECT_EQ(rest.error, kPastEnd);
}

TEST_F(InputMarkTest, ClosedChannelOrNoMarkIsRefused) {
  const console::InputMark mark = mark_in("first\r\nsecond\r\n");
  EXPECT_FALSE(console::resume_input(mark));
  console::open_input("in.dat");
  EXPECT_FALSE(console::resume_input(console::InputMark{}));
  EXPECT_EQ(console::read_line(), "first");
}

}  // namespace
