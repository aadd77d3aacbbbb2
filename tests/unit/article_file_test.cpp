// Article files read from bytes: every line with where it starts, and one
// article found by its marker and read as the viewer reads its first page.
#include "content/article_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/run_time_error.h"

namespace {

using namespace std::string_literals;
using console::error::kIllegalFunctionCall;
using console::error::kInputPastEndOfFile;
using console::error::kOverflow;

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

struct LinesCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> texts;
  std::vector<std::size_t> offsets;
  int failure = 0;
};

const LinesCase kLinesCases[] = {
    {"CR LF line ends", "AB\r\nXY\r\n", {"AB", "XY"}, {0, 4}},
    {"no line end after the last line", "AB\r\nXY", {"AB", "XY"}, {0, 4}},
    {"an LF alone stays in its line", "A\nB\r\nC\r\n", {"A\nB", "C"}, {0, 5}},
    {"a CR alone ends a line", "A\rB\r\n", {"A", "B"}, {0, 2}},
    {"NULs dropped", "A\0B\r\n\0\r\n"s, {"AB", ""}, {0, 5}},
    {"the data ends at a Ctrl-Z",
     "A\r\n\x1A"
     "B\r\n",
     {"A"},
     {0}},
    {"empty file", "", {}, {}},
    {"a line too long stops the reading",
     "A\r\n" + std::string(32767, 'L') + "\r\nB\r\n",
     {"A"},
     {0},
     kIllegalFunctionCall},
};

TEST(ArticleFile, EveryLineWithWhereItStarts) {
  for (const LinesCase& c : kLinesCases) {
    SCOPED_TRACE(c.name);
    const content::ArticleLines read = content::read_article_lines(c.bytes);
    std::vector<std::string> texts;
    std::vector<std::size_t> offsets;
    for (const content::ArticleLine& line : read.lines) {
      texts.push_back(line.text);
      offsets.push_back(line.offset);
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(read.failure ? read.failure->code : 0, c.failure);
  }
}

struct ArticleCase {
  std::string name;
  std::string bytes;
  std::string marker;
  // What the viewer takes in.
  bool header_complete;
  std::string title, author;
  float line_count;
  std::string unused;
  std::size_t body_lines;
  bool ended;
  int failure = 0;
};

const std::string kFirst = crlf({"Begin1", "First", "Me", "3", "--", "a", "b", "<EOF>"});

const ArticleCase kArticleCases[] = {
    {"the first article", kFirst, "Begin1", true, "First", "Me", 3, "--", 2, true},
    {"the second passes over the first",
     kFirst + crlf({"Begin2", "Second", "You", "2", "--", "c", "<EOF>"}), "Begin2", true, "Second",
     "You", 2, "--", 1, true},
    {"the first line equal to the marker is taken, even in a body",
     crlf({"Begin1", "T", "A", "3", "--", "Begin2", "x", "<EOF>", "Begin2", "U", "B", "2", "--",
           "y", "<EOF>"}),
     "Begin2", true, "x", "<EOF>", 0, "U", 4, true},
    {"spaces around the count", crlf({"Begin1", "T", "A", "   57  ", "--", "a", "<EOF>"}), "Begin1",
     true, "T", "A", 57, "--", 1, true},
    {"the count line goes on after a comma",
     crlf({"Begin1", "T", "A", "57, word", "--", "a", "<EOF>"}), "Begin1", true, "T", "A", 57,
     " word", 2, true},
    {"a count without digits", crlf({"Begin1", "T", "A", "many", "--", "a", "<EOF>"}), "Begin1",
     true, "T", "A", 0, "--", 1, true},
    {"a title with a comma is one line",
     crlf({"Begin1", "Yes, this", "A", "2", "--", "a", "<EOF>"}), "Begin1", true, "Yes, this", "A",
     2, "--", 1, true},
    {"<EOF> with a space is a body line",
     crlf({"Begin1", "T", "A", "3", "--", "<EOF> ", "a", "<EOF>"}), "Begin1", true, "T", "A", 3,
     "--", 2, true},
    {"<BOF> is a body line of the first page",
     crlf({"Begin1", "T", "A", "3", "--", "<BOF>", "a", "<EOF>"}), "Begin1", true, "T", "A", 3,
     "--", 2, true},
    {"a Ctrl-Z after the end line",
     kFirst + "\x1A"
              "junk",
     "Begin1", true, "First", "Me", 3, "--", 2, true},
    {"no end line at the end of the file", crlf({"Begin1", "T", "A", "3", "--", "a", "b"}),
     "Begin1", true, "T", "A", 3, "--", 2, false},
    {"the data ends at a Ctrl-Z before the end line",
     crlf({"Begin1", "T", "A", "3", "--", "a"}) + "\x1A<EOF>\r\n", "Begin1", true, "T", "A", 3,
     "--", 1, false},
    {"a marker that differs in case is not found", kFirst, "BEGIN1", false, "", "", 0, "", 0, false,
     kInputPastEndOfFile},
    {"the file ends inside the header", crlf({"Begin1", "T"}), "Begin1", false, "", "", 0, "", 0,
     false, kInputPastEndOfFile},
    {"the file ends before the unused read", crlf({"Begin1", "T", "A", "2"}), "Begin1", false, "T",
     "A", 2, "", 0, false, kInputPastEndOfFile},
    {"a count too large for a real", crlf({"Begin1", "T", "A", "1E99", "--", "a", "<EOF>"}),
     "Begin1", false, "", "", 0, "", 0, false, kOverflow},
    {"a body line too long",
     crlf({"Begin1", "T", "A", "3", "--", "a", std::string(32767, 'y'), "<EOF>"}), "Begin1", true,
     "T", "A", 3, "--", 1, false, kIllegalFunctionCall},
};

TEST(ArticleFile, AnArticleAsTheViewerReadsIt) {
  for (const ArticleCase& c : kArticleCases) {
    SCOPED_TRACE(c.name);
    const content::ArticleReading read = content::read_article(c.bytes, c.marker);
    EXPECT_EQ(read.header_complete, c.header_complete);
    EXPECT_EQ(read.header.title, c.title);
    EXPECT_EQ(read.header.author, c.author);
    EXPECT_EQ(read.header.line_count, c.line_count);
    EXPECT_EQ(read.unused, c.unused);
    EXPECT_EQ(read.body_lines, c.body_lines);
    EXPECT_EQ(read.ended, c.ended);
    EXPECT_EQ(read.failure ? read.failure->code : 0, c.failure);
  }
}

TEST(ArticleFile, TheBodyStartsAfterTheUnusedRead) {
  // Begin1 CR LF, T CR LF, A CR LF: 14 bytes before the count line.
  EXPECT_EQ(content::read_article(crlf({"Begin1", "T", "A", "2", "--", "a", "<EOF>"}), "Begin1")
                .body_offset,
            14u + 3 + 4);
  EXPECT_EQ(
      content::read_article(crlf({"Begin1", "T", "A", "2, x", "a", "<EOF>"}), "Begin1").body_offset,
      14u + 6);
}

}  // namespace
