// vorne-issue's messages about an issue or a command line that hold what a
// terminal would act on: each a line, the controls and the bytes that are no
// UTF-8 as escapes, the PC's texts as their glyphs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/issue_catalog.h"
#include "hostile_catalog.h"
#include "reader_run.h"
#include "temp_directory.h"
#include "tools/vorne_issue/new_issue.h"
#include "vorne_issue_cli_run.h"

namespace {

using hostile_catalog::lines_of;

// The hostile catalog in a directory whose name would set the window title.
void write_hostile_issue(const TempDirectory& dir) {
  std::filesystem::create_directory(hostile_catalog::kDirectory);
  dir.write(hostile_catalog::kDirectory + "/vorne.toml", hostile_catalog::kText);
}

TEST(VorneIssueMessages, EveryCommandTellsAHostileCatalogALineAProblem) {
  TempDirectory dir;
  write_hostile_issue(dir);
  const std::vector<std::string> expected =
      hostile_catalog::problems(hostile_catalog::kDirectoryShown + "/vorne.toml");
  const CliRun check = vorne_issue_run({"check", hostile_catalog::kDirectory});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(lines_of(check.out), expected);
  EXPECT_EQ(check.err, "");
  for (const std::string command : {"catalog", "shot"}) {
    const CliRun run = vorne_issue_run({command, hostile_catalog::kDirectory});
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(lines_of(run.err), expected) << command;
    EXPECT_EQ(run.out, "") << command;
  }
}

// Names, labels and the lines of articles, read into the PC's character set,
// are quoted as their glyphs in UTF-8; an article line's controls too.
TEST(VorneIssueMessages, TextsOfThePcAreQuotedAsTheirGlyphs) {
  TempDirectory dir;
  dir.write("vorne.toml", R"(title_image = "title.dat"
banner = "Bye."

[[menu]]
name = "Galería"
width = 18

[[menu.item]]
label = "Miembros de la Galería"
article = "news.dat"
marker = "Begin1"

[[menu.item]]
label = "Lo nuevo"
article = "perdido¿.dat"
marker = "Begin1"

[[menu.item]]
label = "Fondo ░"
background = "fondo.dat"
)");
  dir.write("title.dat", std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + std::string(4000, 'A'));
  dir.write("news.dat", reader_run::crlf_lines({"Begin1", "A Title", "An Author",
                                                "3 \x1B]0;PWNED\x07", "--", "x", "<EOF>"}));
  const CliRun check = vorne_issue_run({"check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(lines_of(check.out),
            (std::vector<std::string>{
                "vorne.toml:9:1: warning: the label is 22 characters; the box of \"Galería\" "
                "(width 18) holds 17 characters after the space before it: it runs over the right "
                "side; width = 24 fits it",
                "news.dat:4: warning: the count line goes on after the number; the reader takes "
                "\"←]0;PWNED•\" as the header's unused line and the next line as the first body "
                "line",
                "vorne.toml:15:1: error: perdido¿.dat: file not found; the Galería menu opens its "
                "articles",
                "vorne.toml:20:1: error: fondo.dat: file not found; the Galería menu's \"Fondo ░\" "
                "sets it as the background",
                "vorne-issue check: checked vorne.toml, its 1 menu of 3 items and the 4 files they "
                "name: 2 errors, 2 warnings"}));
}

// What the command line gives is quoted the same way.
TEST(VorneIssueMessages, ArgumentsAreQuotedOnOneLineWithoutControls) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string first_line;
  };
  const std::vector<Case> cases = {
      {{"check", "nowhere\x1B[2J\n"},
       1,
       "vorne-issue check: nowhere\\u001B[2J\\u000A: no such directory"},
      {{"render", "--x\x1B]0;t\x07"},
       2,
       "vorne-issue render: unknown option --x\\u001B]0;t\\u0007"},
      {{"fro\x9B"
        "2J"},
       2,
       "vorne-issue: unknown command \"fro\\x9B2J\""},
      {{"shot", VORNE_ISSUE_SAMPLE_DIR, "--keys", "enter \xE2\x80\xAEx"},
       2,
       "vorne-issue shot: unknown key \"\\u202Ex\""},
  };
  for (const Case& c : cases) {
    const CliRun run = vorne_issue_run(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.first_line;
    EXPECT_EQ(lines_of(run.err).at(0), c.first_line);
  }
}

}  // namespace
