// `vorne-issue check`: the sample issue passes, and each fault a small issue
// is given is reported where it is, with the words the reader's rules call for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "case_names.h"
#include "content/issue_catalog.h"
#include "reader_run.h"
#include "temp_directory.h"
#include "tools/vorne_issue/image_check.h"
#include "tools/vorne_issue/issue_check.h"
#include "tools/vorne_issue/new_issue.h"
#include "vorne_issue_tour.h"

namespace {

using namespace std::string_literals;
using reader_run::crlf_lines;
using vorne_issue::Diagnostics;

// A fresh issue of Vorne #1's files from `new`, without a catalog file of
// its own: read with the built-in catalog.
void new_vorne_issue(const std::filesystem::path& directory) {
  vorne_issue::create_issue(directory, vorne_issue::IssueLayout::kLikeVorne);
  std::filesystem::remove(directory / content::kCatalogFileName);
}

std::vector<std::string> formatted(const Diagnostics& diagnostics) {
  std::vector<std::string> lines;
  for (const auto& diagnostic : diagnostics) lines.push_back(format_diagnostic(diagnostic));
  return lines;
}

// What check finds in an issue without a catalog file, after the note that
// it checks the issue as Vorne #1.
std::vector<std::string> findings_as_vorne1(const std::string& directory) {
  std::vector<std::string> lines = formatted(vorne_issue::check_issue(directory));
  const std::string note = directory +
                           ": note: no catalog file vorne.toml, so the issue is checked as Vorne "
                           "#1, with its menus and files";
  if (lines.empty() || lines.front() != note) {
    ADD_FAILURE() << "no note first: " << (lines.empty() ? "" : lines.front());
    return lines;
  }
  lines.erase(lines.begin());
  return lines;
}

// An article: marker, title, author, count, the unused line, body, <EOF>.
std::vector<std::string> article(const std::string& marker, const std::string& count,
                                 const std::vector<std::string>& body,
                                 const std::string& title = "A Title",
                                 const std::string& author = "An Author") {
  std::vector<std::string> lines = {marker, title, author, count, "--"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("<EOF>");
  return lines;
}

std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("body line " + std::to_string(k));
  return lines;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string image(unsigned segment, unsigned offset, unsigned length, std::size_t data_bytes,
                  char marker = '\xFD', char fill = '\x07') {
  std::string bytes = {marker,
                       static_cast<char>(segment & 0xFF),
                       static_cast<char>(segment >> 8),
                       static_cast<char>(offset & 0xFF),
                       static_cast<char>(offset >> 8),
                       static_cast<char>(length & 0xFF),
                       static_cast<char>(length >> 8)};
  bytes.append(data_bytes, fill);
  return bytes;
}

constexpr unsigned kScreen = 0xB800;
constexpr unsigned kFull = 4000;
constexpr char kBlinking = '\x87';  // light grey on black, blinking

// A full screen of one character in one colour.
std::string screen(char character, char attribute) {
  std::string bytes = image(kScreen, 0, kFull, 0);
  for (unsigned cell = 0; cell < kFull / 2; ++cell) bytes += {character, attribute};
  return bytes;
}

std::string with_attribute(std::string bytes, int row, int column, char attribute) {
  bytes[7 + 2 * static_cast<std::size_t>((row - 1) * 80 + column - 1) + 1] = attribute;
  return bytes;
}

TEST(VorneIssueCheck, TheSampleIssueIsClean) {
  EXPECT_EQ(findings_as_vorne1(VORNE_ISSUE_SAMPLE_DIR), std::vector<std::string>{});
}

TEST(VorneIssueCheck, MessagesNameTheDirectoryAsGiven) {
  TempDirectory dir;
  new_vorne_issue("fresh");
  std::filesystem::remove("fresh/Vorne3.dat");
  EXPECT_EQ(findings_as_vorne1("fresh"),
            std::vector<std::string>{"fresh/Vorne3.dat: error: file not found; the Art menu's "
                                     "\"Vorne Logo - GL\" sets it as the background"});
}

// Without a catalog file, a file that looks like one misnamed is named in a
// warning before the findings of Vorne #1's files.
TEST(VorneIssueCheck, AFileThatLooksLikeAMisnamedCatalogIsNamed) {
  const std::string checked =
      "no catalog file vorne.toml, so the issue is checked as Vorne #1, with its menus and files";
  const std::string takes_only = ": the reader takes only vorne.toml (in any letter case)";
  struct Case {
    std::vector<std::string> files;
    std::string first;
  };
  for (const Case& c : {
           Case{{"notes.txt"}, "fresh: note: " + checked},
           Case{{"vorne.tml"},
                "fresh: warning: " + checked + "; fresh/vorne.tml looks like a catalog file" +
                    takes_only},
           Case{{"Vorne.toml.txt", "vorn.toml"},
                "fresh: warning: " + checked +
                    "; fresh/Vorne.toml.txt and fresh/vorn.toml look like catalog files" +
                    takes_only},
           Case{{"issue.toml", "b.toml", "c.toml", "d.toml"},
                "fresh: warning: " + checked +
                    "; fresh/b.toml, fresh/c.toml and fresh/d.toml look like catalog files" +
                    takes_only},
       }) {
    SCOPED_TRACE(c.files.front());
    TempDirectory dir;
    new_vorne_issue("fresh");
    for (const std::string& file : c.files) dir.write("fresh/" + file, "title_image = \"x\"\n");
    const std::vector<std::string> said = formatted(vorne_issue::check_issue("fresh"));
    EXPECT_EQ(said, std::vector<std::string>{c.first});
  }
  TempDirectory dir;
  new_vorne_issue("fresh");
  std::filesystem::create_directory("fresh/vorne.tml");
  EXPECT_EQ(formatted(vorne_issue::check_issue("fresh")),
            std::vector<std::string>{"fresh: note: " + checked});
}

// A fresh issue from `new`, then one change; what check says then.
struct FaultCase {
  std::string name;
  std::function<void(const TempDirectory&)> change;
  std::vector<std::string> expected;
};

void write_lines(const TempDirectory& dir, const std::string& file,
                 const std::vector<std::string>& lines) {
  dir.write(file, crlf_lines(lines));
}

// Gigabytes of NULs that take no room on the disk.
constexpr std::uintmax_t kSparseBytes = std::uintmax_t{3} << 30;

void replace_by_link(const std::string& file, const std::string& target) {
  std::filesystem::remove(file);
  std::filesystem::create_symlink(target, file);
}

void write_one_article(const TempDirectory& dir, const std::vector<std::string>& lines) {
  write_lines(dir, "vrn604sc.dat", lines);
}

void write_one_article_bytes(const TempDirectory& dir, const std::string& bytes) {
  dir.write("vrn604sc.dat", bytes);
}

class VorneIssueCheckFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(VorneIssueCheckFault, IsReportedAsTheReaderMeetsIt) {
  TempDirectory dir;
  new_vorne_issue(dir.path());
  GetParam().change(dir);
  EXPECT_EQ(findings_as_vorne1("."), GetParam().expected);
}

const std::string k604 = "vrn604sc.dat";

INSTANTIATE_TEST_SUITE_P(
    Files, VorneIssueCheckFault,
    ::testing::Values(
        FaultCase{"MissingArticleFile",
                  [](const TempDirectory&) { std::filesystem::remove(k604); },
                  {k604 + ": error: file not found; the Articles menu opens its articles"}},
        FaultCase{"MissingTitleImage",
                  [](const TempDirectory&) { std::filesystem::remove("vorne1.dat"); },
                  {"vorne1.dat: error: file not found; the reader starts with it as the title "
                   "screen"}},
        FaultCase{"MissingPicture",
                  [](const TempDirectory&) { std::filesystem::remove("vrn-trky.dat"); },
                  {"vrn-trky.dat: error: file not found; \"Thanksgiving Story\" shows it before "
                   "the article"}},
        FaultCase{
            "NameInAnotherCaseIsFound",
            [](const TempDirectory&) { std::filesystem::rename("Vornepin.dat", "VORNEPIN.DAT"); },
            {}},
        FaultCase{"ArticleFileIsADeviceOfEndlessNuls",
                  [](const TempDirectory&) { replace_by_link(k604, "/dev/zero"); },
                  {k604 + ": error: not a regular file; the reader takes what a device or a pipe "
                          "gives, which may never end; the Articles menu opens its articles"}},
        FaultCase{"ArticleFileIsAPipe",
                  [](const TempDirectory&) {
                    std::filesystem::remove(k604);
                    ASSERT_EQ(mkfifo(k604.c_str(), 0600), 0);
                  },
                  {k604 + ": error: not a regular file; the reader takes what a device or a pipe "
                          "gives, which may never end; the Articles menu opens its articles"}},
        FaultCase{"ImageIsADevice",
                  [](const TempDirectory&) { replace_by_link("vorne1.dat", "/dev/zero"); },
                  {"vorne1.dat: error: not a regular file; the reader takes what a device or a "
                   "pipe gives, which may never end; the reader starts with it as the title "
                   "screen"}},
        FaultCase{"ArticleFileTooLargeToCheck",
                  [](const TempDirectory&) { std::filesystem::resize_file(k604, kSparseBytes); },
                  {k604 + ": error: too large to check: 3221225472 bytes, over the 16 MiB read "
                          "of an article"}},
        FaultCase{"TwoFilesDifferOnlyInCase",
                  [](const TempDirectory&) {
                    std::filesystem::copy_file("Vornepin.dat", "vornepin.dat");
                  },
                  {"Vornepin.dat: warning: 2 files match this name without regard to case "
                   "(Vornepin.dat, vornepin.dat); the reader opens Vornepin.dat"}}));

INSTANTIATE_TEST_SUITE_P(
    Articles, VorneIssueCheckFault,
    ::testing::Values(
        FaultCase{
            "MarkerMissing",
            [](const TempDirectory& d) { write_one_article(d, article("Begin2", "2", {"x"})); },
            {k604 + ": error: marker Begin1 not found as a whole line; the reader stops "
                    "with \"Input past end of file\""}},
        FaultCase{
            "MarkerWithBlanks",
            [](const TempDirectory& d) { write_one_article(d, article("Begin1 ", "2", {"x"})); },
            {k604 + ":1: error: marker Begin1 not found as a whole line; the reader "
                    "stops with \"Input past end of file\"; this line differs from it "
                    "only in blanks"}},
        FaultCase{"MarkerStandsTwice",
                  [](const TempDirectory& d) {
                    write_one_article(d, joined(article("Begin1", "2", {"x"}), {"Begin1"}));
                  },
                  {k604 + ":1: error: marker Begin1 stands as a whole line here and again at "
                          "line 8; the reader takes this first one"}},
        FaultCase{"MarkerInAnEarlierBody",
                  [](const TempDirectory& d) {
                    write_lines(d, "vornemem.dat",
                                joined(article("Begin1", "3", {"x", "Begin2"}),
                                       article("Begin2", "2", {"y"})));
                  },
                  {"vornemem.dat:7: error: Begin1 runs on into Begin2 here; its <EOF> line is "
                   "missing",
                   "vornemem.dat:7: error: marker Begin2 stands as a whole line here and again "
                   "at line 9; the reader takes this first one",
                   // Taken from line 7, Begin2's header is "<EOF>", "Begin2", "A Title".
                   "vornemem.dat:10: warning: the count line goes on after the number; the "
                   "reader takes \"Title\" as the header's unused line and the next line as "
                   "the first body line",
                   "vornemem.dat:10: error: line count is 0, but Begin2 has 4 body lines; a "
                   "count of 5 fixes it"}},
        FaultCase{"EndLineMissingBeforeTheNextArticle",
                  [](const TempDirectory& d) {
                    std::vector<std::string> first = article("Begin1", "2", {"x"});
                    first.pop_back();
                    write_lines(d, "vornemem.dat", joined(first, article("Begin2", "2", {"y"})));
                  },
                  {"vornemem.dat:7: error: Begin1 runs on into Begin2 here; its <EOF> line is "
                   "missing"}},
        FaultCase{"EndLineMissingAtTheEnd",
                  [](const TempDirectory& d) {
                    write_one_article(d, {"Begin1", "T", "A", "2", "--", "x"});
                  },
                  {k604 + ":1: error: no <EOF> line ends Begin1; the reader stops with \"Input "
                          "past end of file\" when the article is scrolled"}},
        FaultCase{"HeaderCut",
                  [](const TempDirectory& d) {
                    write_one_article(d, {"Begin1", "A Title"});
                  },
                  {k604 + ":1: error: the file ends inside the header of Begin1; the reader "
                          "stops with \"Input past end of file\""}},
        FaultCase{
            "CountTooBigANumber",
            [](const TempDirectory& d) { write_one_article(d, article("Begin1", "1E99", {"x"})); },
            {k604 + ":4: error: the reader stops with \"Overflow\" reading this line "
                    "count"}},
        FaultCase{"CountGoesOnAfterTheNumber",
                  [](const TempDirectory& d) {
                    // "lines" is the unused read, so "--" is the first of 3 body lines.
                    write_one_article(d, article("Begin1", "4 lines", {"x", "y"}));
                  },
                  {k604 + ":4: warning: the count line goes on after the number; the reader "
                          "takes \"lines\" as the header's unused line and the next line as "
                          "the first body line"}},
        FaultCase{"CountLineEndsInACommaBeforeTwoEndLines",
                  [](const TempDirectory& d) {
                    // The read after "2," is the empty rest of its line, so "x" is the
                    // first body line; a second <EOF> follows the first.
                    write_one_article(
                        d, {"Begin1", "T", "A", "2,", std::string(81, 'x'), "<EOF>", "<EOF>"});
                  },
                  {k604 + ":4: warning: the count line goes on after the number; the reader "
                          "takes \"\" as the header's unused line and the next line as the "
                          "first body line",
                   k604 + ":5: warning: line is 81 columns; over 80 it runs onto the next "
                          "row"}},
        FaultCase{"CountOneShortHidesTheLastLine",
                  [](const TempDirectory& d) {
                    write_one_article(d, article("Begin1", "30", numbered_lines(30)));
                  },
                  {k604 + ":4: error: line count is 30, but Begin1 has 30 body lines: body "
                          "line 30 (line 35) can never be shown; a count of 31 fixes it"}},
        FaultCase{"CountFarShortHidesLines",
                  [](const TempDirectory& d) {
                    write_one_article(d, article("Begin1", "25", numbered_lines(30)));
                  },
                  {k604 + ":4: error: line count is 25, but Begin1 has 30 body lines: body "
                          "lines 25-30 (lines 30-35) can never be shown; a count of 31 fixes "
                          "it"}},
        FaultCase{"CountShortInAShortArticle",
                  [](const TempDirectory& d) {
                    write_one_article(d, article("Begin1", "3", numbered_lines(5)));
                  },
                  {k604 + ":4: error: line count is 3, but Begin1 has 5 body lines; a count "
                          "of 6 fixes it"}},
        FaultCase{"CountTooLarge",
                  [](const TempDirectory& d) {
                    write_one_article(d, article("Begin1", "40", numbered_lines(30)));
                  },
                  {k604 + ":4: error: line count is 40, but Begin1 has 30 body lines: "
                          "scrolling runs past its end; a count of 31 fixes it"}},
        FaultCase{
            "CountNotANumber",
            [](const TempDirectory& d) { write_one_article(d, article("Begin1", "many", {"x"})); },
            {k604 + ":4: error: line count is 0, but Begin1 has 1 body line; a count "
                    "of 2 fixes it"}},
        FaultCase{"TitleTooLong",
                  [](const TempDirectory& d) {
                    write_one_article(d, article("Begin1", "2", {"x"}, "Eighteen letters!!"));
                  },
                  {k604 + ":2: warning: the title is 18 characters; over 17 it runs over the "
                          "frame"}},
        FaultCase{"AuthorTooLong",
                  [](const TempDirectory& d) {
                    write_one_article(
                        d, article("Begin1", "2", {"x"}, "T", "Somebody With A Long Name"));
                  },
                  {k604 + ":3: warning: the author is 25 characters; over 17 it runs over the "
                          "frame"}},
        FaultCase{"LineOver80Columns",
                  [](const TempDirectory& d) {
                    write_one_article(d, article("Begin1", "3", {"x", std::string(81, 'y')}));
                  },
                  {k604 + ":7: warning: line is 81 columns; over 80 it runs onto the next "
                          "row"}},
        FaultCase{"BeginSentinelInTheBody",
                  [](const TempDirectory& d) {
                    write_one_article(d, article("Begin1", "3", {"x", "<BOF>"}));
                  },
                  {k604 + ":7: warning: <BOF> in the body ends the article when it is "
                          "scrolled"}},
        FaultCase{"LineOverTheReadersLimit",
                  [](const TempDirectory& d) {
                    write_one_article(d, article("Begin1", "3", {"x", std::string(40000, 'y')}));
                  },
                  {k604 + ":7: error: the reader stops with \"Illegal function call\" on this "
                          "line"}}));

INSTANTIATE_TEST_SUITE_P(
    Bytes, VorneIssueCheckFault,
    ::testing::Values(
        FaultCase{"LineFeedWithoutCarriageReturn",
                  [](const TempDirectory& d) {
                    // The reader's body is "a\nb" and "c": two lines, counted right.
                    write_one_article_bytes(
                        d, "Begin1\r\nT\r\nA\r\n3\r\n--\r\na\nb\r\nc\r\n<EOF>\r\n");
                  },
                  {k604 + ":6: error: line ends in LF without CR; the reader sees it and the "
                          "next line as one line"}},
        FaultCase{"LineFeedsOnly",
                  [](const TempDirectory& d) {
                    write_one_article_bytes(d, "Begin1\nT\nA\n2\n--\nx\n<EOF>\n");
                  },
                  {k604 + ":1: error: line ends in LF without CR; the reader sees it and the "
                          "next line as one line (7 such lines in the file)"}},
        // What follows from a line joined to the next is the LF's to tell: the
        // end line joined to the body, a count of the lines as an editor shows
        // them, a header line joined to the next.
        FaultCase{"EndLineJoinedByALineFeed",
                  [](const TempDirectory& d) {
                    d.write("vornemem.dat",
                            "Begin1\r\nT\r\nA\r\n2\r\n--\r\nx\n<EOF>\r\n"
                            "Begin2\r\nT\r\nA\r\n2\r\n--\r\ny\r\n<EOF>\r\n");
                  },
                  {"vornemem.dat:6: error: line ends in LF without CR; the reader sees it and "
                   "the next line as one line"}},
        FaultCase{"CountOfTheLinesAnEditorShows",
                  [](const TempDirectory& d) {
                    write_one_article_bytes(
                        d, "Begin1\r\nT\r\nA\r\n4\r\n--\r\na\nb\r\nc\r\n<EOF>\r\n");
                  },
                  {k604 + ":6: error: line ends in LF without CR; the reader sees it and the "
                          "next line as one line"}},
        FaultCase{"HeaderLineJoinedByALineFeed",
                  [](const TempDirectory& d) {
                    write_one_article_bytes(d, "Begin1\r\nT\nA\r\n2\r\n--\r\nx\r\n<EOF>\r\n");
                  },
                  {k604 + ":2: error: line ends in LF without CR; the reader sees it and the "
                          "next line as one line"}},
        // An end line missing for an editor too is still told.
        FaultCase{"EndLineMissingAfterALineFeed",
                  [](const TempDirectory& d) {
                    write_one_article_bytes(d, "Begin1\r\nT\r\nA\r\n3\r\n--\r\na\nb\r\nc\r\n");
                  },
                  {k604 + ":6: error: line ends in LF without CR; the reader sees it and the "
                          "next line as one line",
                   k604 + ":1: error: no <EOF> line ends Begin1; the reader stops with \"Input "
                          "past end of file\" when the article is scrolled"}},
        FaultCase{"CarriageReturnWithoutLineFeed",
                  [](const TempDirectory& d) {
                    // The reader's body is "a", "b" and "c".
                    write_one_article_bytes(
                        d, "Begin1\r\nT\r\nA\r\n4\r\n--\r\na\rb\r\nc\r\n<EOF>\r\n");
                  },
                  {k604 + ":6: warning: CR without LF; the reader ends a line there, an editor "
                          "does not"}},
        FaultCase{"NulBytes",
                  [](const TempDirectory& d) {
                    write_one_article_bytes(d,
                                            "Begin1\r\nT\r\nA\r\n2\r\n--\r\na\0b\0\r\n<EOF>\r\n"s);
                  },
                  {k604 + ":6: warning: NUL byte; the reader drops it (2 NUL bytes in the "
                          "file)"}},
        FaultCase{"CtrlZBeforeTheEnd",
                  [](const TempDirectory& d) {
                    write_one_article_bytes(
                        d, "Begin1\r\nT\r\nA\r\n2\r\n--\r\nx\r\n<EOF>\r\n\x1Ajunk");
                  },
                  {k604 + ":8: warning: Ctrl-Z byte; the reader takes it as the end of the "
                          "file and never reads the 4 bytes after it"}},
        FaultCase{"CtrlZCutsTheArticle",
                  [](const TempDirectory& d) {
                    write_one_article_bytes(d, "Begin1\r\nT\r\nA\r\n2\r\n--\r\nx\r\n\x1A<EOF>\r\n");
                  },
                  {k604 + ":7: warning: Ctrl-Z byte; the reader takes it as the end of the "
                          "file and never reads the 7 bytes after it",
                   k604 + ":1: error: no <EOF> line ends Begin1; the reader stops with \"Input "
                          "past end of file\" when the article is scrolled"}}));

INSTANTIATE_TEST_SUITE_P(
    Images, VorneIssueCheckFault,
    ::testing::Values(
        FaultCase{"ShorterThanItsHeader",
                  [](const TempDirectory& d) { d.write("Vorne2.dat", "\xFD\x00\xB8"s); },
                  {"Vorne2.dat: error: short image: 3 bytes, less than its 7-byte header; the "
                   "reader stops with \"Bad file mode\""}},
        FaultCase{
            "ShortData",
            [](const TempDirectory& d) { d.write("Vorne2.dat", image(kScreen, 0, kFull, 3990)); },
            {"Vorne2.dat: error: short image: the header promises 4000 bytes of data, "
             "the file holds 3990; the reader stops with \"Bad file mode\""}},
        FaultCase{"WrongFirstByte",
                  [](const TempDirectory& d) {
                    d.write("Vorne2.dat", image(kScreen, 0, kFull, kFull, '\x00'));
                  },
                  {"Vorne2.dat: warning: the first byte is 00, not FD"}},
        FaultCase{"BytesAfterTheData",
                  [](const TempDirectory& d) {
                    d.write("Vorne2.dat", image(kScreen, 0, kFull, kFull + 3));
                  },
                  {"Vorne2.dat: warning: 3 bytes after the image data are never read"}},
        FaultCase{"GigabytesAfterTheData",
                  [](const TempDirectory& d) {
                    d.write("Vorne2.dat", screen(' ', '\x07'));
                    std::filesystem::resize_file("Vorne2.dat", kSparseBytes);
                  },
                  {"Vorne2.dat: warning: 3221221465 bytes after the image data are never read"}},
        FaultCase{
            "Partial",
            [](const TempDirectory& d) { d.write("Vorne2.dat", image(kScreen, 0, 2000, 2000)); },
            {"Vorne2.dat: warning: partial image: it covers the screen from row 1, "
             "column 1 to row 13, column 40 only; the rest keeps what was there before"}},
        FaultCase{"TheSameScreenByAnotherName",
                  [](const TempDirectory& d) {
                    d.write("Vorne2.dat", image(0xB000, 0x8000, kFull, kFull));
                  },
                  {"Vorne2.dat: warning: the header places the data at B000:8000, not "
                   "B800:0000"}},
        FaultCase{"PartlyOutsideTheScreen",
                  [](const TempDirectory& d) {
                    d.write("Vorne2.dat", image(kScreen, 2000, kFull, kFull));
                  },
                  {"Vorne2.dat: warning: the header places the data at B800:07D0, not "
                   "B800:0000",
                   "Vorne2.dat: warning: outside the screen: 2000 of its bytes land outside "
                   "the screen and are dropped",
                   "Vorne2.dat: warning: partial image: it covers the screen from row 13, "
                   "column 41 to row 25, column 80 only; the rest keeps what was there "
                   "before"}},
        FaultCase{
            "WhollyOutsideTheScreen",
            [](const TempDirectory& d) { d.write("Vorne2.dat", image(0xB900, 0, kFull, kFull)); },
            {"Vorne2.dat: warning: the header places the data at B900:0000, not "
             "B800:0000",
             "Vorne2.dat: error: outside the screen: none of its 4000 bytes land on the "
             "screen"}},
        FaultCase{"BlinkingCells",
                  [](const TempDirectory& d) { d.write("Vorne2.dat", screen(' ', kBlinking)); },
                  {"Vorne2.dat: warning: 2000 cells have the blink bit set, the first at row 1, "
                   "column 1; the reader shows them blinking, not on a bright background"}},
        FaultCase{"OneBlinkingCell",
                  [](const TempDirectory& d) {
                    d.write("Vorne2.dat", with_attribute(screen(' ', '\x07'), 3, 5, '\x9F'));
                  },
                  {"Vorne2.dat: warning: the cell at row 3, column 5 has the blink bit set; the "
                   "reader shows it blinking, not on a bright background"}},
        FaultCase{"CharactersFromTheUpperHalfDoNotBlink",
                  [](const TempDirectory& d) { d.write("Vorne2.dat", screen('\xDB', '\x07')); },
                  {}},
        FaultCase{"StartsOnAnAttributeByte",
                  [](const TempDirectory& d) {
                    d.write("Vorne2.dat", image(kScreen, 1, kFull - 1, kFull - 1));
                  },
                  {"Vorne2.dat: warning: the header places the data at B800:0001, not "
                   "B800:0000",
                   "Vorne2.dat: warning: its data starts on an attribute byte: characters and "
                   "colours change places"}}));

TEST(VorneIssueCheck, OnlyTheCellsOnTheScreenCanBlink) {
  // The second half of the data lands past the screen's end.
  const std::string half_off = image(kScreen, 2000, kFull, kFull, '\xFD', kBlinking);
  EXPECT_EQ(formatted(vorne_issue::check_image_cells("half.dat", half_off)),
            std::vector<std::string>{
                "half.dat: warning: 1000 cells have the blink bit set, the first at row 13, "
                "column 41; the reader shows them blinking, not on a bright background"});
  // Starting on an attribute byte, the data's characters become attributes.
  std::string shifted = image(kScreen, 1, kFull - 1, kFull - 1);
  shifted[7 + 2 * 9] = kBlinking;
  EXPECT_EQ(formatted(vorne_issue::check_image_cells("shifted.dat", shifted)),
            std::vector<std::string>{
                "shifted.dat: warning: the cell at row 1, column 10 has the blink bit set; the "
                "reader shows it blinking, not on a bright background"});
}

TEST(VorneIssueCheck, ErrorsFailTheCheckAndWarningsDoNot) {
  TempDirectory dir;
  new_vorne_issue(dir.path());
  write_one_article(dir, article("Begin1", "2", {"x"}, "Eighteen letters!!"));
  EXPECT_FALSE(vorne_issue::has_errors(vorne_issue::check_issue(".")));
  write_one_article(dir, article("Begin1", "3", {"x"}));
  EXPECT_TRUE(vorne_issue::has_errors(vorne_issue::check_issue(".")));
}

// The body lines the viewer brings on screen, over every frame of a long
// session of scrolling.
std::set<int> lines_shown_while_scrolling(std::size_t item) {
  std::vector<reader_run::KeyWord> keys = issue_tour::keys_to_open(item);
  for (int k = 0; k < 4; ++k) keys.push_back(reader_run::kPageDown);
  for (int k = 0; k < 40; ++k) keys.push_back(reader_run::kDown);
  for (int k = 0; k < 40; ++k) keys.push_back(reader_run::kUp);
  for (int k = 0; k < 4; ++k) keys.push_back(reader_run::kPageDown);
  const reader_run::Outcome outcome = reader_run::run_issue(keys);
  std::set<int> shown;
  const std::string prefix = "body line ";
  for (const auto& frame : outcome.backend->frames) {
    for (int row = 4; row <= 21; ++row) {
      std::string text;
      for (int column = 0; column < 20; ++column)
        text += static_cast<char>(frame[(row - 1) * 160 + 2 * column]);
      if (text.rfind(prefix, 0) == 0) shown.insert(std::stoi(text.substr(prefix.size())));
    }
  }
  return shown;
}

TEST(VorneIssueCheck, HiddenLinesAreTheOnesTheViewerNeverShows) {
  const auto stops = issue_tour::stops();
  std::size_t item = 0;
  while (stops[item].item->file != "vrn604sc.dat") ++item;
  constexpr int kBody = 30;
  for (int count : {10, 18, 19, 20, 25, 29, 30, 31}) {
    SCOPED_TRACE(count);
    TempDirectory dir;
    new_vorne_issue(dir.path());
    write_one_article(dir, article("Begin1", std::to_string(count), numbered_lines(kBody)));
    std::set<int> hidden;
    for (int line = 1; line <= kBody; ++line) hidden.insert(line);
    for (int line : lines_shown_while_scrolling(item)) hidden.erase(line);

    std::string expected;
    if (hidden.size() == 1) expected = "body line " + std::to_string(*hidden.begin()) + " ";
    if (hidden.size() > 1) {
      expected = "body lines " + std::to_string(*hidden.begin()) + "-" +
                 std::to_string(*hidden.rbegin()) + " ";
    }
    const std::vector<std::string> said = findings_as_vorne1(".");
    const bool says_hidden =
        !said.empty() && said[0].find("can never be shown") != std::string::npos;
    EXPECT_EQ(says_hidden, !hidden.empty()) << (said.empty() ? "" : said[0]);
    if (!hidden.empty()) {
      ASSERT_FALSE(said.empty());
      EXPECT_NE(said[0].find(expected), std::string::npos) << said[0] << " / " << expected;
    }
  }
}

}  // namespace
