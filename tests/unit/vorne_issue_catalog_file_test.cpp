// Catalog files and the issue tools: a catalog written out reads back as the
// same catalog, stating only what the rules cannot work out; `catalog`
// prints the one in use; check tells what a usable catalog would show
// otherwise than meant, and shot runs on any catalog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "content/catalog_file.h"
#include "content/issue_catalog.h"
#include "small_catalog.h"
#include "temp_directory.h"
#include "tools/vorne_issue/catalog_writer.h"
#include "tools/vorne_issue/issue_check.h"
#include "tools/vorne_issue/new_issue.h"
#include "tools/vorne_issue/reader_shot.h"
#include "tools/vorne_issue/tool_error.h"
#include "vorne_issue_cli_run.h"

namespace {

using content::ItemAction;

content::Catalog read_back(const content::Catalog& catalog) {
  const content::CatalogReading reading =
      content::read_catalog(vorne_issue::catalog_file_text(catalog));
  for (const auto& problem : reading.problems) ADD_FAILURE() << problem.message;
  return reading.catalog.value_or(content::Catalog{});
}

// Texts that TOML must escape, characters of the upper half, every action,
// places the rules would not choose.
content::Catalog odd_catalog() {
  content::Catalog catalog = small_catalog::catalog();
  catalog.name = "The \"Odd\" One \\ \xAB";
  catalog.banner = "Say \"bye\" \\ \x82\xB0\xDB";
  catalog.bar.back() = {"Leave", 70};
  content::CatalogMenu& menu = catalog.menus[0];
  menu.title = "Left       ";
  menu.width = 11;
  menu.items[1].label =
      "\x9A"
      "ber";
  menu.items.push_back({.label = "Pic",
                        .action = ItemAction::kShowPictureThenArticle,
                        .file = "caf\x82.dat",
                        .marker = "Begin 7",
                        .picture = "art\\\x9A"
                                   "ber.dat"});
  return catalog;
}

TEST(VorneIssueCatalogFile, WrittenCatalogsReadBackTheSame) {
  EXPECT_EQ(read_back(content::vorne1_catalog()), content::vorne1_catalog());
  EXPECT_EQ(read_back(small_catalog::catalog()), small_catalog::catalog());
  EXPECT_EQ(read_back(odd_catalog()), odd_catalog());
}

// As the maker wrote them, and as the system's names are written.
TEST(VorneIssueCatalogFile, FileNamesAreWrittenInUtf8) {
  const std::string text = vorne_issue::catalog_file_text(odd_catalog());
  EXPECT_NE(text.find("\narticle = \"café.dat\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\npicture = \"art\\\\Über.dat\"\n"), std::string::npos) << text;
}

// The keys of the file that are neither texts of an item nor its files.
std::vector<std::string> placement_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::string key = line.substr(0, line.find(" = "));
    for (const std::string_view placement :
         {"name", "column", "quit", "quit_column", "box_column", "width", "title", "bottom_row",
          "escape_reloads_background"}) {
      if (key == placement) lines.push_back(line);
    }
  }
  return lines;
}

// What the rules cannot work out of Vorne #1's bar and boxes: the boxes of
// Introduction and Member List stand a column right of their entries, the
// Member List entry six cells after Art, its box narrower than its longest
// label wants, the Art box a row taller, and Escape in Pinion and Art.
TEST(VorneIssueCatalogFile, Vorne1StatesOnlyWhatTheRulesCannotWorkOut) {
  EXPECT_EQ(placement_lines(vorne_issue::catalog_file_text(content::vorne1_catalog())),
            (std::vector<std::string>{
                "name = \"Vorne #1\"",
                "name = \"Introduction\"",
                "box_column = 2",
                "name = \"Articles\"",
                "name = \"Pinion\"",
                "escape_reloads_background = true",
                "name = \"Art\"",
                "bottom_row = 9",
                "escape_reloads_background = true",
                "name = \"Member List\"",
                "column = 56",
                "width = 18",
                "box_column = 52",
            }));
}

TEST(VorneIssueCatalogFile, CatalogPrintsTheBuiltInOneForAnIssueWithoutAFile) {
  const CliRun run = vorne_issue_run({"catalog", VORNE_ISSUE_SAMPLE_DIR});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, vorne_issue::catalog_file_text(content::vorne1_catalog()));
  EXPECT_EQ(run.err, "");
}

TEST(VorneIssueCatalogFile, CatalogPrintsTheIssuesOwn) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh");
  const CliRun run = vorne_issue_run({"catalog", "fresh"});
  EXPECT_EQ(run.status, 0);
  std::filesystem::current_path("fresh");
  const content::IssueCatalog issue = content::issue_catalog();
  ASSERT_TRUE(issue.reading.catalog);
  EXPECT_EQ(run.out, vorne_issue::catalog_file_text(*issue.reading.catalog));
  EXPECT_NE(run.out, vorne_issue::catalog_file_text(content::vorne1_catalog()));
}

TEST(VorneIssueCatalogFile, ACatalogThatCannotBeUsedFailsCatalogShotAndCheck) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh");
  std::filesystem::resize_file("fresh/vorne.toml", 0);
  const std::string problem =
      "fresh/vorne.toml:1:1: error: the catalog has no title_image: add "
      "title_image = \"cover.dat\"";
  for (const char* command : {"catalog", "shot"}) {
    const CliRun run = vorne_issue_run({command, "fresh"});
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(run.out, "") << command;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), problem) << command;
  }
  const CliRun check = vorne_issue_run({"check", "fresh"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out.substr(0, check.out.find('\n')), problem);
}

// A fresh issue of placeholder menus, one line of its catalog changed.
std::vector<std::string> check_after(const std::string& from, const std::string& to) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh");
  std::string text = vorne_issue::new_catalog_text(vorne_issue::IssueLayout::kPlaceholder);
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::invalid_argument("no " + from);
  dir.write("fresh/vorne.toml", text.replace(at, from.size(), to));
  std::vector<std::string> lines;
  for (const auto& diagnostic : vorne_issue::check_issue("fresh")) {
    lines.push_back(format_diagnostic(diagnostic));
  }
  return lines;
}

// Where the placeholder catalog names things, counted in its text.
int line_of(const std::string& text) {
  const std::string catalog = vorne_issue::new_catalog_text(vorne_issue::IssueLayout::kPlaceholder);
  const std::size_t at = catalog.find(text);
  if (at == std::string::npos) throw std::invalid_argument("no " + text);
  return 1 + static_cast<int>(std::count(catalog.begin(), catalog.begin() + at, '\n'));
}

// The place of a line of the placeholder catalog, `added` lines having gone in above it.
std::string at_line(const std::string& text, int added = 0) {
  return "fresh/vorne.toml:" + std::to_string(line_of(text) + added) + ":1";
}

// A fresh issue of placeholder menus in dir/fresh whose about.dat is the
// file `file`, which its catalog calls `named` wherever it names it.
void issue_with_about(const TempDirectory& dir, const std::string& file, const std::string& named) {
  vorne_issue::create_issue("fresh");
  std::filesystem::rename("fresh/about.dat", "fresh/" + file);
  std::string text = vorne_issue::new_catalog_text(vorne_issue::IssueLayout::kPlaceholder);
  const std::string about = "\"about.dat\"";
  for (std::size_t at; (at = text.find(about)) != std::string::npos;) {
    text.replace(at, about.size(), "\"" + named + "\"");
  }
  dir.write("fresh/vorne.toml", text);
}

TEST(VorneIssueCatalogFile, CheckFindsAFileTheCatalogNamesWhereItNamesIt) {
  EXPECT_EQ(check_after("picture = \"picture.dat\"", "picture = \"pictures.dat\""),
            std::vector<std::string>{
                at_line("picture = \"picture.dat\"") +
                ": error: pictures.dat: file not found; \"A Picture, Then a Story\" shows it "
                "before the article"});
  EXPECT_EQ(check_after("article = \"about.dat\"", "article = \"aboutus.dat\""),
            std::vector<std::string>{at_line("article = \"about.dat\"") +
                                     ": error: aboutus.dat: file not found; the About menu "
                                     "opens its articles"});
}

// Reported as what it is, not as a name the reader would cut, nor as a
// file it cannot find.
TEST(VorneIssueCatalogFile, CheckTellsOfANameThatLeavesTheIssuesFolder) {
  const std::string about = "article = \"about.dat\"";
  const std::string named_from_the_folder =
      ": name the file from the issue's folder (a folder within it is fine), as in article = ";
  EXPECT_EQ(check_after(about, "article = \"../about.dat\""),
            std::vector<std::string>{at_line(about) +
                                     ": error: article \"../about.dat\" leads out of the "
                                     "issue's folder by \"..\"" +
                                     named_from_the_folder + "\"about.dat\""});
  EXPECT_EQ(check_after(about, "article = '\\etc\\passwd'"),
            std::vector<std::string>{at_line(about) +
                                     ": error: article \"\\etc\\passwd\" starts at the root of "
                                     "the disk" +
                                     named_from_the_folder + "\"passwd\""});
}

TEST(VorneIssueCatalogFile, CheckTellsOfAFileBehindALinkOutOfTheFolder) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh");
  std::filesystem::rename("fresh/about.dat", "about.dat");
  std::filesystem::create_symlink("../about.dat", "fresh/about.dat");
  const std::string about = "article = \"about.dat\"";
  const std::string error =
      ": error: article \"about.dat\" leads out of the issue's folder "
      "through a link: put the file itself in the folder or a folder "
      "within it";
  // At each place that names it.
  std::string expected;
  std::istringstream text(vorne_issue::new_catalog_text(vorne_issue::IssueLayout::kPlaceholder));
  int number = 0;
  for (std::string line; std::getline(text, line);) {
    ++number;
    if (line == about)
      expected += "fresh/vorne.toml:" + std::to_string(number) + ":1" + error + "\n";
  }
  const CliRun check = vorne_issue_run({"check", "fresh"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, expected);
}

// A name beyond ASCII is found as the reader finds it, and told in UTF-8.
TEST(VorneIssueCatalogFile, CheckFindsANameBeyondAscii) {
  TempDirectory dir;
  issue_with_about(dir, "über.dat", "über.dat");
  EXPECT_EQ(vorne_issue::check_issue("fresh").size(), 0u);
  EXPECT_EQ(check_after("article = \"about.dat\"", "article = \"naïve.dat\""),
            std::vector<std::string>{at_line("article = \"about.dat\"") +
                                     ": error: naïve.dat: file not found; the About menu opens "
                                     "its articles"});
}

TEST(VorneIssueCatalogFile, ShotRefusesADataFileThatIsNoRegularFile) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh");
  std::filesystem::remove("fresh/about.dat");
  ASSERT_EQ(mkfifo("fresh/about.dat", 0600), 0);
  const CliRun shot = vorne_issue_run({"shot", "fresh", "--keys", "right*2 enter enter"});
  EXPECT_EQ(shot.status, 1);
  EXPECT_EQ(shot.out, "");
  EXPECT_EQ(shot.err,
            "vorne-issue shot: fresh/about.dat: not a regular file; the reader takes what a "
            "device or a pipe gives, which may never end\n");
}

TEST(VorneIssueCatalogFile, CheckTellsOfLabelsAndTitlesTheirBoxCannotHold) {
  const std::string too_long =
      ": warning: the label is 16 characters; the box of \"About\" (width 12) holds 11 "
      "characters after the space before it: it runs over the right side; width = 18 fits it";
  EXPECT_EQ(check_after("name = \"About\"", "name = \"About\"\nwidth = 12"),
            std::vector<std::string>{at_line("label = \"About This Issue\"", 1) + too_long});
  EXPECT_EQ(
      check_after("name = \"About\"", "name = \"About\"\nwidth = 12\ntitle = \"All About This\""),
      (std::vector<std::string>{at_line("name = \"About\"", 2) +
                                    ": warning: the title is 14 characters; the box of \"About\" "
                                    "is 12 wide: it runs over the right side; width = 14 fits it",
                                at_line("label = \"About This Issue\"", 2) + too_long}));
}

TEST(VorneIssueCatalogFile, CheckTellsOfAnEmptyName) {
  EXPECT_EQ(check_after("title_image = ", "name = \"\"\ntitle_image = "),
            std::vector<std::string>{
                at_line("title_image = ") +
                ": warning: the name is empty: the web page then names the issue by its folder; "
                "give the issue a name or leave the key out"});
  EXPECT_EQ(check_after("title_image = ", "name = \"Fresh\"\ntitle_image = "),
            std::vector<std::string>{});
}

TEST(VorneIssueCatalogFile, CheckTellsOfHighlightedLabelsOfAnotherLength) {
  EXPECT_EQ(
      check_after("label = \"The Makers\"", "label = \"The Makers\"\nhighlighted_label = \"Us\""),
      std::vector<std::string>{
          at_line("label = \"The Makers\"", 1) +
          ": warning: the highlighted label is 2 characters, the label 10 characters: "
          "while the item is highlighted, the last 8 characters of the label show unlit"});
  EXPECT_EQ(check_after("label = \"The Makers\"",
                        "label = \"The Makers\"\nhighlighted_label = \"The Makers!!\""),
            std::vector<std::string>{
                at_line("label = \"The Makers\"", 1) +
                ": warning: the highlighted label is 12 characters, the label 10 characters: "
                "when the highlight moves on, the last 2 characters of the highlighted label "
                "stay lit"});
}

// Found by the name it is cut to, a file is warned of; missing, the error
// says which name was looked for, and no warning tells it again.
TEST(VorneIssueCatalogFile, CheckTellsOfNamesTheReaderCuts) {
  const std::string cut =
      ", since the PC's file names are cut to 8 characters and an extension of 3";
  struct Case {
    std::string file, named, expected;
  };
  for (const Case& c : {
           Case{"ABOUTTHE.ISS", "aboutthe.issue",
                ": warning: aboutthe.issue: the reader opens it as ABOUTTHE.ISS" + cut +
                    ": name the file so that it fits"},
           Case{"aboutthe.issue", "aboutthe.issue",
                ": error: aboutthe.issue: file not found as ABOUTTHE.ISS" + cut +
                    "; the About menu opens its articles"},
           Case{"about.dat", "about_this_issue.dat",
                ": error: about_this_issue.dat: file not found as ABOUT_TH.DAT" + cut +
                    "; the About menu opens its articles"},
       }) {
    SCOPED_TRACE(c.named);
    TempDirectory dir;
    issue_with_about(dir, c.file, c.named);
    std::vector<std::string> lines;
    for (const auto& diagnostic : vorne_issue::check_issue("fresh")) {
      lines.push_back(format_diagnostic(diagnostic));
    }
    EXPECT_EQ(lines, std::vector<std::string>{at_line("article = \"about.dat\"") + c.expected});
  }
}

TEST(VorneIssueCatalogFile, ShotRunsOnTheIssuesCatalog) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh");
  const vorne_issue::Shot shot = vorne_issue::shoot("fresh", vorne_issue::parse_keys("right*9"));
  EXPECT_EQ(shot.status, vorne_issue::kKeysRanOut);
  // "Articles" 6-13, "Art" 19-21, "About" 27-31 and "Quit" 37-40, lit: Right
  // stops at the fourth entry.
  std::string quit;
  for (int column = 37; column <= 40; ++column) {
    const std::size_t cell = 2 * (80 + column - 1);
    quit += static_cast<char>(shot.cells[cell]);
    EXPECT_EQ(shot.cells[cell + 1], 0x7F) << column;
  }
  EXPECT_EQ(quit, "Quit");
}

}  // namespace
