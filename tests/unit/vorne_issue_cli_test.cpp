// The vorne-issue command line: help on every command, exit statuses, and
// the files the commands write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "temp_directory.h"
#include "vorne_issue_cli_run.h"

namespace {

const std::vector<std::string> kCommands = {"check",  "render", "shot",   "pack",
                                            "unpack", "new",    "catalog"};

TEST(VorneIssueCli, EveryCommandHasHelp) {
  for (const std::string& command : kCommands) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{command, "--help"}, {command, "-h"}, {"help", command}}) {
      const CliRun run = vorne_issue_run(arguments);
      EXPECT_EQ(run.status, 0) << command;
      EXPECT_EQ(run.out.rfind("usage: vorne-issue " + command + " ", 0), 0u) << run.out;
    }
  }
  const CliRun overview = vorne_issue_run({"--help"});
  EXPECT_EQ(overview.status, 0);
  for (const std::string& command : kCommands) {
    EXPECT_NE(overview.out.find("\n  " + command + " "), std::string::npos) << command;
  }
}

TEST(VorneIssueCli, VersionIsTheBuildsVersion) {
  const CliRun run = vorne_issue_run({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("vorne-issue ") + VORNE_VERSION + "\n");
  EXPECT_EQ(run.err, "");
}

TEST(VorneIssueCli, AWrongCommandLineIsAUsageError) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"frobnicate"},
                                                    {"render"},
                                                    {"check", "a", "b"},
                                                    {"pack", "art.ans", "--bold"},
                                                    {"shot", "issue", "--keys"},
                                                    {"shot", ".", "--keys", "enter*2147483647"},
                                                    {"shot", ".", "--keys", "jump"}}) {
    const CliRun run = vorne_issue_run(arguments);
    EXPECT_EQ(run.status, 2) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_FALSE(run.err.empty());
  }
}

// A check that finds nothing says what it went through, on standard output
// with its findings; one of an issue without a catalog file says first that
// it checks the issue as Vorne #1.
TEST(VorneIssueCli, CheckExitsWithOneOnErrors) {
  const std::string sample = VORNE_ISSUE_SAMPLE_DIR;
  const CliRun clean = vorne_issue_run({"check", sample});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, sample +
                           ": note: no catalog file vorne.toml, so the issue is checked as Vorne "
                           "#1, with its menus and files\n"
                           "vorne-issue check: checked " +
                           sample +
                           " as Vorne #1, its 5 menus of 21 items and the 9 files they name: no "
                           "errors or warnings\n");
  EXPECT_EQ(clean.err, "");
  TempDirectory dir;
  const CliRun empty = vorne_issue_run({"check"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.out.find("vrnintro.dat: error: file not found"), std::string::npos) << empty.out;
  EXPECT_TRUE(empty.out.ends_with(
      "vorne-issue check: checked . as Vorne #1, its 5 menus of 21 items and the 9 files they "
      "name: 9 errors\n"))
      << empty.out;
  EXPECT_EQ(vorne_issue_run({"check", "nowhere"}).status, 1);
}

TEST(VorneIssueCli, NewThenCheckPasses) {
  TempDirectory dir;
  EXPECT_EQ(vorne_issue_run({"new", "fresh"}).status, 0);
  const CliRun check = vorne_issue_run({"check", "fresh"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out,
            "vorne-issue check: checked fresh/vorne.toml, its 3 menus of 8 items and the 5 files "
            "they name: no errors or warnings\n");
  EXPECT_EQ(vorne_issue_run({"new", "fresh"}).status, 1);  // not empty any more
}

TEST(VorneIssueCli, UnpackThenPackGivesTheFileBack) {
  TempDirectory dir;
  const std::string image = std::string(VORNE_ISSUE_SAMPLE_DIR) + "/Vorne3.dat";
  for (const std::vector<std::string>& unpack :
       {std::vector<std::string>{"unpack", image, "-o", "art.ans"},
        {"unpack", image, "-o", "art.ans", "--utf8"}}) {
    ASSERT_EQ(vorne_issue_run(unpack).status, 0);
    const CliRun pack = vorne_issue_run({"pack", "art.ans", "-o", "again.dat"});
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(read_bytes("again.dat"), read_bytes(image));
  }
}

// A pipe that may never end and a sparse file of gigabytes: both are
// reported without being read to their end.
TEST(VorneIssueCli, EndlessOrHugeFilesAreReportedNotRead) {
  TempDirectory dir;
  ASSERT_EQ(vorne_issue_run({"new", "fresh", "--like-vorne"}).status, 0);
  std::filesystem::remove("fresh/vrnintro.dat");
  ASSERT_EQ(mkfifo("fresh/vrnintro.dat", 0600), 0);
  const CliRun check = vorne_issue_run({"check", "fresh"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("fresh/vrnintro.dat: error: not a regular file"), std::string::npos)
      << check.out;

  std::filesystem::copy_file(std::string(VORNE_ISSUE_SAMPLE_DIR) + "/Vorne3.dat", "huge.dat");
  std::filesystem::resize_file("huge.dat", std::uintmax_t{3} << 30);
  const CliRun unpack = vorne_issue_run({"unpack", "huge.dat", "-o", "art.ans"});
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_NE(unpack.err.find("huge.dat: warning: "), std::string::npos) << unpack.err;
  EXPECT_NE(unpack.err.find(" bytes after the image data are never read"), std::string::npos)
      << unpack.err;
}

TEST(VorneIssueCli, RenderAndShotWriteTheFormatAsked) {
  TempDirectory dir;
  const std::string image = std::string(VORNE_ISSUE_SAMPLE_DIR) + "/vorne1.dat";
  ASSERT_EQ(vorne_issue_run({"render", image, "-o", "title.png"}).status, 0);
  EXPECT_EQ(read_bytes("title.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  ASSERT_EQ(vorne_issue_run({"render", image, "-o", "title.html"}).status, 0);
  EXPECT_EQ(read_bytes("title.html").rfind("<!DOCTYPE html>", 0), 0u);
  const CliRun ansi = vorne_issue_run({"render", image});
  EXPECT_EQ(ansi.out.rfind("\x1b[0;38;2;", 0), 0u);
  EXPECT_EQ(vorne_issue_run({"render", image, "--png"}).status, 2);  // a PNG needs a file
  const CliRun shot =
      vorne_issue_run({"shot", VORNE_ISSUE_SAMPLE_DIR, "--keys", "enter", "--html"});
  EXPECT_EQ(shot.status, 0);
  EXPECT_NE(shot.out.find("Intro To Vorne"), std::string::npos);
  EXPECT_EQ(vorne_issue_run({"render", "missing.dat", "-o", "x.png"}).status, 1);
}

// 0 done, 1 an error in the input, 2 a usage error: each named in the help.
TEST(VorneIssueCli, TheHelpNamesTheExitStatuses) {
  const std::string help = vorne_issue_run({"--help"}).out;
  for (const char* status :
       {"\n  0  done\n", "\n  1  an error in the input", "\n  2  a usage error"}) {
    EXPECT_NE(help.find(status), std::string::npos) << status;
  }
}

struct StatusCase {
  std::vector<std::string> arguments;
  int status;
  std::string said;  // a part of what goes to standard error
};

TEST(VorneIssueCli, EveryCommandFollowsTheExitStatuses) {
  TempDirectory dir;
  const std::string image = std::string(VORNE_ISSUE_SAMPLE_DIR) + "/vorne1.dat";
  dir.write("art.ans", "\x1b[1;31mhello\r\n");
  dir.write("empty.ans", "");
  dir.write("afile", "x");
  dir.write("huge.ans", "x");
  std::filesystem::resize_file("huge.ans", (std::uintmax_t{16} << 20) + 1);
  // 4000 bytes whose header puts them at 0000:0000, far below the screen.
  dir.write("nowhere.dat", std::string("\xFD\x00\x00\x00\x00\xA0\x0F", 7) + std::string(4000, 'x'));
  const StatusCase cases[] = {
      {{"help", "nosuch"}, 2, "unknown command \"nosuch\""},
      {{"check", "afile"}, 1, "afile: not a directory"},
      {{"check", "nowhere"}, 1, "nowhere: no such directory"},
      {{"render", image, "-o", "x.jpg"}, 2, "cannot write x.jpg: the formats are PNG"},
      {{"render", image, "-o", "-", "--png"}, 2, "a PNG needs -o FILE.png"},
      {{"render", "art.ans", "-o", "x.png"}, 1, "art.ans: not a screen image: short image"},
      {{"unpack", "nowhere.dat", "-o", "x.ans"}, 1, "nowhere.dat: not a screen image"},
      {{"unpack", image}, 2, "unpack needs -o ART.ans"},
      {{"pack", "art.ans"}, 2, "pack needs -o FILE.dat"},
      {{"pack", "art.ans", "-o", "x.dat", "--wrap", "sideways"},
       2,
       "--wrap takes immediate or pending, not \"sideways\""},
      {{"pack", "art.ans", "-o", "x.dat", "--ice", "bright"}, 2, "--ice takes blink or dark"},
      {{"pack", "missing.ans", "-o", "x.dat"},
       1,
       "missing.ans: cannot read: No such file or directory"},
      {{"pack", "empty.ans", "-o", "x.dat"}, 1, "empty.ans: the file is empty"},
      {{"pack", "huge.ans", "-o", "x.dat"}, 1, "huge.ans: too large: over 16777216 bytes"},
      {{"render", "missing.dat", "-o", "x.png"},
       1,
       "missing.dat: cannot read: No such file or directory"},
      {{"new", "afile"}, 1, "afile: not a directory"},
      {{"new", "/dev/null"}, 1, "/dev/null: not a directory"},
      {{"pack", "art.ans", "-o", "no/such/dir/x.dat"},
       1,
       "no/such/dir/x.dat: cannot write: No such file or directory"},
  };
  for (const StatusCase& c : cases) {
    const CliRun run = vorne_issue_run(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
  // Nothing is written under a name of a format that cannot be written.
  EXPECT_FALSE(std::filesystem::exists("x.jpg"));
  EXPECT_FALSE(std::filesystem::exists("x.ans"));
}

// Every command that reads a file says what a path is when it is no file it
// can read, unread: a directory, a device, a pipe (which would wait for a
// writer); pack takes its art from a pipe as well.
TEST(VorneIssueCli, APathThatIsNoFileIsToldForWhatItIs) {
  TempDirectory dir;
  ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
  const std::vector<std::string> readers[] = {
      {"render", "-o", "x.png"}, {"unpack", "-o", "x.ans"}, {"pack", "-o", "x.dat"}};
  const std::pair<std::string, std::string> paths[] = {
      {".", ".: is a directory"},
      {"/dev/zero", "/dev/zero: not a regular file: a device"},
      {"pipe.dat", "pipe.dat: not a regular file: a pipe"},
  };
  for (const std::vector<std::string>& command : readers) {
    for (const auto& [path, said] : paths) {
      if (command[0] == "pack" && path == "pipe.dat") continue;
      SCOPED_TRACE(command[0] + " " + path);
      const CliRun run = vorne_issue_run({command[0], path, command[1], command[2]});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "vorne-issue " + command[0] + ": " + said + "\n");
    }
  }
  EXPECT_FALSE(std::filesystem::exists("x.png") || std::filesystem::exists("x.ans") ||
               std::filesystem::exists("x.dat"));

  std::thread writer([] {
    std::ofstream pipe("pipe.dat", std::ios::binary);
    pipe << "\x1b[1;31mhello\r\n";
  });
  const CliRun pack = vorne_issue_run({"pack", "pipe.dat", "-o", "x.dat"});
  writer.join();
  EXPECT_EQ(pack.status, 0) << pack.err;
  EXPECT_EQ(read_bytes("x.dat").size(), 4007u);
}

// Each warning names its place in the art, FILE:LINE:COLUMN, and quotes a
// character without a glyph as a terminal may safely show it.
TEST(VorneIssueCli, PackWarnsAndWritesTheImage) {
  TempDirectory dir;
  dir.write("tall.ans", "\x1b[104mX\x1b[0m" + std::string(30, '\n') + "x\u202E");
  const CliRun run = vorne_issue_run({"pack", "tall.ans", "-o", "tall.dat"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "tall.ans:31:1: warning: the art runs to row 31; what is below row 25 is dropped\n"
            "tall.ans:1:7: warning: 1 cell has a bright background (iCE colours), which the "
            "screen cannot show: it shows the colour at normal intensity, blinking; --ice dark "
            "keeps the colour and drops the blinking\n"
            "tall.ans:31:2: warning: \"\\u202E\" (U+202E) has no code page 437 glyph and became "
            "\"?\"\n");
  EXPECT_EQ(read_bytes("tall.dat").size(), 4007u);
}

// The reader opens its files by name, which a directory that may be searched
// but not listed allows; the tools find them the same way.
TEST(VorneIssueCli, TheToolsFindTheFilesOfADirectoryThatCannotBeListed) {
  TempDirectory dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  for (const char* layout : {"--like-vorne", ""}) {
    SCOPED_TRACE(layout);
    std::filesystem::remove_all("issue");
    std::vector<std::string> make = {"new", "issue"};
    if (*layout) make.push_back(layout);
    ASSERT_EQ(vorne_issue_run(make).status, 0);
    if (*layout) std::filesystem::remove("issue/vorne.toml");  // read by the built-in catalog
    std::filesystem::permissions("issue", std::filesystem::perms(0311));
    for (const std::vector<std::string>& command : {std::vector<std::string>{"check", "issue"},
                                                    {"shot", "issue", "--keys", "enter enter"},
                                                    {"catalog", "issue"}}) {
      SCOPED_TRACE(command[0]);
      const std::optional<CliRun> run = vorne_issue_run_unprivileged(command);
      if (!run) GTEST_SKIP() << "no user to be that permissions hold";
      EXPECT_EQ(run->status, 0);
      EXPECT_EQ(run->err, "");
      if (command[0] == "check") {
        EXPECT_EQ(run->out.find(": error: "), std::string::npos) << run->out;
        EXPECT_EQ(run->out.find(": warning: "), std::string::npos) << run->out;
        EXPECT_TRUE(run->out.ends_with(": no errors or warnings\n")) << run->out;
      }
    }
    std::filesystem::permissions("issue", std::filesystem::perms(0755));
  }
}

TEST(VorneIssueCli, ADirectoryThatCannotBeEnteredIsNamed) {
  TempDirectory dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  std::filesystem::create_directory("locked");
  std::filesystem::permissions("locked", std::filesystem::perms::none);
  const std::string said =
      "locked: cannot enter the directory: " + std::string(std::strerror(EACCES));
  for (const char* command : {"check", "shot", "catalog"}) {
    SCOPED_TRACE(command);
    const std::optional<CliRun> run = vorne_issue_run_unprivileged({command, "locked"});
    if (!run) GTEST_SKIP() << "no user to be that permissions hold";
    EXPECT_EQ(run->status, 1);
    EXPECT_EQ(run->err, "vorne-issue " + std::string(command) + ": " + said + "\n");
  }
  std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
}

TEST(VorneIssueCli, AShotOfAReaderErrorFails) {
  TempDirectory dir;
  const CliRun shot = vorne_issue_run({"shot", ".", "--ansi"});
  EXPECT_EQ(shot.status, 1);
  EXPECT_NE(shot.out.find("File not found"), std::string::npos);
}

}  // namespace
