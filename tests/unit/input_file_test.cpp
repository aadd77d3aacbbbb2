#include "console/input_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/file_name.h"
#include "console/input_bytes.h"
#include "console/run_time_error.h"
#include "platform/files.h"
#include "reader_run.h"
#include "temp_directory.h"

namespace {

using console::error::kBadFileNameOrNumber;
using console::error::kIllegalFunctionCall;
using console::error::kInputPastEndOfFile;

template <typename Operation>
int error_code_of(Operation operation) {
  try {
    operation();
  } catch (const console::RunTimeError& e) {
    return e.code;
  }
  return 0;
}

enum class Read { kLine, kNumber, kAtEnd };

// One call on the channel and what it gives: a line, a number, the end
// test's answer, or an error code.
struct Step {
  Read read;
  std::string line;
  float number = 0;
  bool end = false;
  int error = 0;
};

Step line(std::string text) {
  return {Read::kLine, std::move(text)};
}
Step number(float value) {
  return {Read::kNumber, {}, value};
}
Step at_end(bool end) {
  return {Read::kAtEnd, {}, 0, end};
}
Step fails(Read read, int code) {
  return {read, {}, 0, false, code};
}

struct Case {
  std::string name;
  std::string bytes;
  std::vector<Step> steps;
};

std::string bytes_of(const char* text, std::size_t size) {
  return std::string(text, size);
}

const std::string kX511(511, 'x');
const std::string kNuls32765(32765, '\0');

std::string repeated(std::string_view text, int times) {
  std::string bytes;
  for (int k = 0; k < times; ++k) bytes += text;
  return bytes;
}
const std::string kX510(510, 'x');

const std::vector<Case> kLineCases = {
    {"two lines",
     "AB\r\nXY\r\n",
     {at_end(false), line("AB"), at_end(false), line("XY"), at_end(true),
      fails(Read::kLine, kInputPastEndOfFile), at_end(true)}},
    {"no CR LF after the last line",
     "AB\r\nXY",
     {line("AB"), line("XY"), at_end(true), fails(Read::kLine, kInputPastEndOfFile)}},
    {"LF inside a line", "A\nB\r\n", {line("A\nB"), at_end(true)}},
    {"CR right after LF kept", "A\n\rB\r\nC", {line("A\n\rB"), line("C")}},
    {"LFs and CR after them kept", "A\n\n\rB\r\n", {line("A\n\n\rB"), at_end(true)}},
    {"CR alone ends a line", "A\rB\r\n", {line("A"), line("B"), at_end(true)}},
    {"CR CR is an empty line", "A\r\rB", {line("A"), line(""), line("B"), at_end(true)}},
    {"empty lines", "\r\n\r\n", {line(""), line(""), at_end(true)}},
    {"CR last in the file", "A\r", {line("A"), at_end(true)}},
    {"Ctrl-Z ends the data",
     "A\r\n\x1A"
     "B\r\n",
     {line("A"), at_end(true), fails(Read::kLine, kInputPastEndOfFile),
      fails(Read::kNumber, kInputPastEndOfFile), at_end(true)}},
    {"Ctrl-Z right after CR", "A\r\x1A\r\n", {line("A"), at_end(true)}},
    {"Ctrl-Z inside a line",
     "AB\x1A"
     "C\r\n",
     {line("AB"), at_end(true)}},
    {"NUL dropped", bytes_of("A\0B\r\n\0\r\n", 8), {line("AB"), line(""), at_end(true)}},
    {"empty file",
     "",
     {at_end(true), fails(Read::kLine, kInputPastEndOfFile),
      fails(Read::kNumber, kInputPastEndOfFile)}},
    {"300-byte line", std::string(300, 'y') + "\r\nZ", {line(std::string(300, 'y')), line("Z")}},
    {"line across a block end", std::string(700, 'q') + "\r\n", {line(std::string(700, 'q'))}},
    {"CR last in a block, LF first in the next",
     kX511 + "\r\nNEXT\r\n",
     {line(kX511), line("NEXT"), at_end(true)}},
    {"CR last in a block, a byte given back from the next",
     kX511 + "\rB\r\n",
     {line(kX511), line("B"), at_end(true)}},
    {"Ctrl-Z first in a block", kX510 + "\r\n\x1A", {line(kX510), at_end(true)}},
    {"longest line", std::string(32766, 'L') + "\r\nE", {line(std::string(32766, 'L')), line("E")}},
    {"line one byte too long",
     std::string(32767, 'L') + "\r\n",
     {fails(Read::kLine, kIllegalFunctionCall)}},
    {"dropped NULs count towards the longest line",
     "A" + kNuls32765 + "\r\nB" + kNuls32765 + std::string(1, '\0') + "\r\n",
     {line("A"), fails(Read::kLine, kIllegalFunctionCall)}},
    {"a run of NULs longer than a line",
     std::string(100000, '\0'),
     {fails(Read::kLine, kIllegalFunctionCall)}},
};

const std::vector<Case> kNumberCases = {
    {"spaces around the number", "  57  \r\nNEXT\r\n", {number(57), line("NEXT"), at_end(true)}},
    {"comma after the number", "57, word\r\n", {number(57), line(" word"), at_end(true)}},
    {"empty line", "\r\nNEXT\r\n", {number(0), line("NEXT")}},
    {"spaces only on the line", "   \r\nNEXT", {number(0), line("NEXT")}},
    {"only spaces left", "   ", {fails(Read::kNumber, kInputPastEndOfFile)}},
    {"after the last line", "A\r\n", {line("A"), fails(Read::kNumber, kInputPastEndOfFile)}},
    {"space separates items", "1 2\r\n", {number(1), number(2), at_end(true)}},
    {"commas separate items", "1,2,3\r\n", {number(1), number(2), number(3), at_end(true)}},
    {"spaces then a comma", "7   ,8", {number(7), number(8), at_end(true)}},
    {"spaces then CR LF", "7 \r\nNEXT", {number(7), line("NEXT")}},
    {"spaces then another byte", "7  X\r\n", {number(7), line("X")}},
    {"CR then another byte", "7\r8", {number(7), number(8), at_end(true)}},
    {"end of the data ends the item", "7", {number(7), at_end(true)}},
    {"Ctrl-Z ends the item",
     "7\x1A"
     "8",
     {number(7), at_end(true)}},
    {"LF stays in the item, CR after it dropped", "5\n\r6\r\nN", {number(56), line("N")}},
    {"NUL dropped from the item",
     bytes_of("1\0"
              "2\r\n",
              5),
     {number(12), at_end(true)}},
    {"whole line read as a number", "12abc\r\nN", {number(12), line("N")}},
    {"item across a block end", std::string(511, ' ') + "34\r\nN", {number(34), line("N")}},
    {"CR last in a block after the item",
     std::string(510, ' ') + "12\r\nN",
     {number(12), line("N"), at_end(true)}},
    {"longest item, NULs and LFs counted",
     "5\n" + std::string(32764, '\0') + ",5\n" + std::string(32764, '\0') + "\n",
     {number(5), fails(Read::kNumber, kIllegalFunctionCall)}},
    {"item of digits too long to read",
     std::string(32767, '1'),
     {fails(Read::kNumber, kIllegalFunctionCall)}},
    {"CRs dropped after LFs count",
     "7" + repeated("\n\r", 16383) + "\r\n",
     {fails(Read::kNumber, kIllegalFunctionCall)}},
    {"spaces before the item are not part of it",
     std::string(40000, ' ') + "7\r\n",
     {number(7), at_end(true)}},
};

// The reads of the channel, as the cases make them.
struct ChannelReads {
  std::string read_line() { return console::read_line(); }
  float read_number() { return console::read_number(); }
  bool at_end() { return console::at_end(); }
};

// Reads is ChannelReads or console::InputBytes.
template <typename Reads>
void perform(Reads& reads, Read read) {
  if (read == Read::kLine) reads.read_line();
  if (read == Read::kNumber) reads.read_number();
  if (read == Read::kAtEnd) reads.at_end();
}

template <typename Reads>
void run_steps(Reads& reads, const std::vector<Step>& steps) {
  for (std::size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const Step& step = steps[k];
    if (step.error != 0) {
      EXPECT_EQ(error_code_of([&] { perform(reads, step.read); }), step.error);
    } else if (step.read == Read::kLine) {
      EXPECT_EQ(reads.read_line(), step.line);
    } else if (step.read == Read::kNumber) {
      EXPECT_EQ(reads.read_number(), step.number);
    } else {
      EXPECT_EQ(reads.at_end(), step.end);
    }
  }
}

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override { reader_run::fresh_run(); }
  void TearDown() override { app::reset_run_state(nullptr); }

  void open_with(const std::string& bytes) {
    console::close_input();
    dir_.write("IN.DAT", bytes);
    console::open_input("in.dat");
  }

  static void perform(Read read) {
    ChannelReads channel;
    ::perform(channel, read);
  }

  void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      open_with(c.bytes);
      ChannelReads channel;
      run_steps(channel, c.steps);
    }
  }

  TempDirectory dir_;
};

TEST_F(InputFileTest, ReadLine) {
  run_cases(kLineCases);
}

TEST_F(InputFileTest, ReadNumber) {
  run_cases(kNumberCases);
}

// The file's bytes in memory read by the same rules give the same results.
TEST(InputBytesTest, ReadsAsTheChannelReadsTheFile) {
  for (const std::vector<Case>* cases : {&kLineCases, &kNumberCases}) {
    for (const Case& c : *cases) {
      SCOPED_TRACE(c.name);
      console::InputBytes bytes(c.bytes);
      run_steps(bytes, c.steps);
    }
  }
}

TEST(InputBytesTest, TheOffsetIsWhereTheNextReadStarts) {
  console::InputBytes bytes(
      "A\r\n57, word\r\nB\rC\x1A"
      "D");
  EXPECT_EQ(bytes.offset(), 0u);
  bytes.read_line();
  EXPECT_EQ(bytes.offset(), 3u);
  bytes.read_number();
  EXPECT_EQ(bytes.offset(), 6u);  // after the comma
  EXPECT_EQ(bytes.read_line(), " word");
  EXPECT_EQ(bytes.offset(), 13u);
  bytes.read_line();
  EXPECT_EQ(bytes.offset(), 15u);  // a CR alone ends the line
  EXPECT_EQ(bytes.read_line(), "C");
  EXPECT_EQ(bytes.offset(), 16u);  // the Ctrl-Z stays unread
  EXPECT_TRUE(bytes.at_end());
  EXPECT_EQ(bytes.offset(), 16u);
}

TEST_F(InputFileTest, ClosedChannel) {
  EXPECT_FALSE(console::input_is_open());
  for (Read read : {Read::kLine, Read::kNumber, Read::kAtEnd}) {
    EXPECT_EQ(error_code_of([&] { perform(read); }), kBadFileNameOrNumber);
  }
  open_with("A\r\n");
  EXPECT_TRUE(console::input_is_open());
  console::close_input();
  console::close_input();
  EXPECT_FALSE(console::input_is_open());
  EXPECT_EQ(error_code_of([] { console::read_line(); }), kBadFileNameOrNumber);
  open_with("B\r\n");
  console::close_all_files();
  EXPECT_FALSE(console::input_is_open());
}

TEST_F(InputFileTest, SecondOpenRefusedAfterTheNameIsChecked) {
  dir_.write("OTHER.DAT", "O\r\n");
  open_with("A\r\nB\r\n");
  EXPECT_EQ(console::read_line(), "A");
  EXPECT_EQ(error_code_of([] { console::open_input("other.dat"); }),
            console::error::kFileAlreadyOpen);
  EXPECT_EQ(error_code_of([] { console::open_input("missing.dat"); }),
            console::error::kFileAlreadyOpen);
  EXPECT_EQ(error_code_of([] { console::open_input(""); }), kBadFileNameOrNumber);
  EXPECT_EQ(error_code_of([] { console::open_input("A*.DAT"); }), console::error::kBadFileName);
  EXPECT_EQ(error_code_of([] { console::open_input("D:X.DAT"); }),
            console::error::kDeviceUnavailable);
  EXPECT_EQ(console::read_line(), "B");
}

TEST_F(InputFileTest, FailedOpenLeavesTheChannelClosed) {
  EXPECT_EQ(error_code_of([] { console::open_input("missing.dat"); }),
            console::error::kFileNotFound);
  EXPECT_FALSE(console::input_is_open());
  open_with("A\r\n");
  EXPECT_EQ(console::read_line(), "A");
}

TEST_F(InputFileTest, ReopenStartsAtTheBeginning) {
  open_with("A\r\nB\r\n");
  EXPECT_EQ(console::read_line(), "A");
  console::close_input();
  console::open_input("IN.DAT");
  EXPECT_EQ(console::read_line(), "A");
}

TEST_F(InputFileTest, OtherOpensLeaveTheChannelAlone) {
  dir_.write("IMAGE.DAT", "image");
  open_with("A\r\nB\r\n");
  EXPECT_EQ(console::read_line(), "A");
  platform::FileHandle image = console::open_for_input("image.dat");
  char buffer[16] = {};
  platform::FileError failure = platform::FileError::kNone;
  EXPECT_EQ(platform::read_file(image, buffer, sizeof buffer, &failure), 5);
  image.close();
  EXPECT_TRUE(console::input_is_open());
  EXPECT_EQ(console::read_line(), "B");
}

TEST_F(InputFileTest, ErrorsNameTheCaller) {
  const auto caller = std::source_location::current();
  auto where_of = [](auto operation) {
    try {
      operation();
    } catch (const console::RunTimeError& e) {
      return e.where.line();
    }
    return 0u;
  };
  EXPECT_EQ(where_of([&] { console::read_line(caller); }), caller.line());
  EXPECT_EQ(where_of([&] { console::open_input("missing.dat", caller); }), caller.line());
  open_with("1e39\r\n\r\n");
  EXPECT_EQ(where_of([&] { console::read_number(caller); }), caller.line());
  console::read_line();
  EXPECT_EQ(where_of([&] { console::read_line(caller); }), caller.line());
}

}  // namespace
