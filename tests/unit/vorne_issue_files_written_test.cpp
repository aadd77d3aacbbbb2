// The files vorne-issue writes: whole or not at all, never over the input,
// through links, into devices and pipes, with the permissions they had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "temp_directory.h"
#include "vorne_issue_cli_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kSample = VORNE_ISSUE_SAMPLE_DIR;
// The size of any screen image pack writes, whatever the art: 7 bytes of header and 4000 of
// screen. The tests use it to tell a new image from the old contents.
constexpr std::size_t kImageBytes = 4007;

// Every name in a directory, those that start with a dot too.
std::set<std::string> names_in(const fs::path& directory) {
  std::set<std::string> names;
  // The iterator leaves out "." and ".." and does not go into subdirectories, so a file left
  // inside one of them would not show in this set.
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A disk that takes no more than this many bytes of a file: writes past it
// fail with EFBIG, as on a full disk they fail with ENOSPC.
constexpr rlim_t kDiskRoom = 1000;

// Meant to run in the child, as the prepare step of vorne_issue_run_in_child: it lowers the hard
// limit too, which an unprivileged process cannot raise again. SIGXFSZ must be ignored because by
// default it kills the process, and the write would never return EFBIG. A false result becomes
// status 125, which fails the test's check for 1.
bool with_little_room() {
  const rlimit room = {kDiskRoom, kDiskRoom};
  return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &room) == 0;
}

// The target repeats the name after -o in the arguments, so that the test can read the file before
// and after the run.
struct FullDiskCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string target;
};

TEST(VorneIssueFilesWritten, AFullDiskLeavesTheOldFileAsItWas) {
  TempDirectory dir;
  dir.write("art.ans", "\x1b[1;31mhello\r\n");
  // The shot case needs an issue to show; this copies the sample's files into a directory of the
  // test's own.
  fs::copy(kSample, "issue");
  const FullDiskCase cases[] = {
      {"RenderHtml", {"render", kSample + "/vorne1.dat", "-o", "screen.html"}, "screen.html"},
      {"PackImage", {"pack", "art.ans", "-o", "title.dat"}, "title.dat"},
      {"UnpackArt", {"unpack", kSample + "/Vorne2.dat", "-o", "logo.ans"}, "logo.ans"},
      {"ShotPng", {"shot", "issue", "-o", "shot.png"}, "shot.png"},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A good file of its kind, made with room enough.
    ASSERT_EQ(vorne_issue_run(c.arguments).status, 0);
    const std::string before = read_bytes(c.target);
    // An old file of 1000 bytes or fewer would suggest that the new one fits the limit as well,
    // and the second run would then have no reason to fail.
    ASSERT_GT(before.size(), kDiskRoom);
    // Taken after the first run, so the set holds the target already and any further name is a
    // leftover.
    const std::set<std::string> names = names_in(".");

    const CliRun run = vorne_issue_run_in_child(c.arguments, with_little_room);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.target + ": cannot write: " + std::strerror(EFBIG)), std::string::npos)
        << run.err;
    // The comparison is made outside the macro, so a failure prints the short message and not two
    // files of binary data.
    EXPECT_TRUE(read_bytes(c.target) == before) << "the old file changed";
    EXPECT_EQ(names_in("."), names);  // no temporary left beside it
  }
}

struct SameFileCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string said;
};

// Being the same file is a matter of identity, not of spelling: the cases reach the input by its
// own name, another path, a hard link and symbolic links from either side. For shot the input is
// every file the issue uses, its catalog included. The refusal is a usage error, status 2.
TEST(VorneIssueFilesWritten, AnOutputThatIsTheInputIsRefusedUnwritten) {
  TempDirectory dir;
  // 60 rows of art, which a screen image of 25 would replace.
  std::string tall;
  for (int row = 1; row <= 60; ++row) tall += "row " + std::to_string(row) + "\r\n";
  dir.write("tall.ans", tall);
  fs::copy_file(kSample + "/Vorne3.dat", "logo.dat");
  fs::copy(kSample, "issue");
  ASSERT_EQ(vorne_issue_run({"new", "fresh"}).status, 0);
  const std::string catalog = read_bytes("fresh/vorne.toml");
  fs::create_hard_link("tall.ans", "hard.ans");
  fs::create_symlink("tall.ans", "soft.ans");
  fs::create_directory("sub");
  // A symbolic link's target is read from the directory the link is in, so ../logo.dat here leads
  // from sub back to logo.dat.
  fs::create_symlink("../logo.dat", "sub/logo.link");
  const SameFileCase cases[] = {
      {"PackOntoItself", {"pack", "tall.ans", "-o", "tall.ans"}, "-o tall.ans is the input"},
      {"PackByAnotherPath", {"pack", "tall.ans", "-o", "./sub/../tall.ans"}, "is the input"},
      {"PackOntoAHardLink", {"pack", "tall.ans", "-o", "hard.ans"}, "is the input"},
      {"PackOntoASymbolicLink", {"pack", "tall.ans", "-o", "soft.ans"}, "is the input"},
      {"PackFromASymbolicLink", {"pack", "soft.ans", "-o", "tall.ans"}, "is the input"},
      {"UnpackOntoItself", {"unpack", "logo.dat", "-o", "sub/logo.link"}, "is the input"},
      {"RenderOntoItself", {"render", "logo.dat", "-o", "logo.dat", "--ansi"}, "is the input"},
      {"ShotOntoAnImage",
       {"shot", "issue", "-o", "issue/vorne1.dat", "--png"},
       "-o issue/vorne1.dat is a file of the issue in issue"},
      {"ShotOntoAnArticle",
       {"shot", "issue", "-o", "sub/../issue/vrnintro.dat", "--ansi"},
       "is a file of the issue"},
      {"ShotOntoTheCatalogFile",
       {"shot", "fresh", "-o", "fresh/vorne.toml", "--ansi"},
       "is a file of the issue"},
  };
  const std::set<std::string> names = names_in(".");
  const std::string issue_file = read_bytes("issue/vrnintro.dat");
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = vorne_issue_run(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // The inputs are compared after every case, not just the one it names, so damage done by any
    // case shows under that case's trace.
    EXPECT_EQ(read_bytes("tall.ans"), tall);
    EXPECT_TRUE(read_bytes("logo.dat") == read_bytes(kSample + "/Vorne3.dat"));
    EXPECT_TRUE(read_bytes("issue/vorne1.dat") == read_bytes(kSample + "/vorne1.dat"));
    EXPECT_TRUE(read_bytes("issue/vrnintro.dat") == issue_file);
    EXPECT_EQ(read_bytes("fresh/vorne.toml"), catalog);
    EXPECT_EQ(names_in("."), names);
    EXPECT_TRUE(fs::is_symlink("soft.ans"));
  }
  // A file of the same bytes is another file.
  fs::copy_file("tall.ans", "copy.ans");
  // copy.ans has the bytes of the input but is a file of its own, so it may be replaced; a check
  // that compared contents would refuse it wrongly.
  EXPECT_EQ(vorne_issue_run({"pack", "tall.ans", "-o", "copy.ans"}).status, 0);
  EXPECT_EQ(read_bytes("copy.ans").size(), kImageBytes);
}

TEST(VorneIssueFilesWritten, ALinkStaysAndTheFileItLeadsToIsReplaced) {
  TempDirectory dir;
  dir.write("art.ans", "hello");
  fs::create_directory("images");
  dir.write("images/title.dat", "old");
  fs::create_symlink("images/title.dat", "title.dat");
  // Writing here has to follow two steps, again.dat to title.dat to images/title.dat, and leave
  // both links in place.
  fs::create_symlink("title.dat", "again.dat");         // a link to a link
  fs::create_symlink("images/fresh.dat", "fresh.dat");  // a link to no file yet
  for (const char* link : {"title.dat", "again.dat", "fresh.dat"}) {
    SCOPED_TRACE(link);
    ASSERT_EQ(vorne_issue_run({"pack", "art.ans", "-o", link}).status, 0);
    // Renaming a finished file onto the link's own name would put a regular file in the link's
    // place; the new file has to go where the link leads.
    EXPECT_TRUE(fs::is_symlink(link));
  }
  EXPECT_EQ(fs::read_symlink("title.dat"), "images/title.dat");
  EXPECT_EQ(read_bytes("images/title.dat").size(), kImageBytes);
  EXPECT_EQ(read_bytes("images/fresh.dat").size(), kImageBytes);
  // The finished file takes its place in images, so a temporary left behind would show here.
  EXPECT_EQ(names_in("images"), (std::set<std::string>{"title.dat", "fresh.dat"}));
}

TEST(VorneIssueFilesWritten, ADeviceOrAPipeTakesTheBytesAsTheyCome) {
  TempDirectory dir;
  dir.write("art.ans", "hello");
  EXPECT_EQ(vorne_issue_run({"pack", "art.ans", "-o", "/dev/null"}).status, 0);
  // Run as root, a tool that renamed a new file into place would turn /dev/null into a regular
  // file for the whole system.
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);

  ASSERT_EQ(mkfifo("out.fifo", 0600), 0);
  std::string through_pipe;
  // Opening a pipe blocks until the other end is opened, so the reader runs beside pack. The join
  // below also makes through_pipe ready to be read in this thread.
  std::thread reader([&] { through_pipe = read_bytes("out.fifo"); });
  const CliRun run = vorne_issue_run({"pack", "art.ans", "-o", "out.fifo"});
  reader.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(through_pipe.size(), kImageBytes);
  EXPECT_EQ(fs::status("out.fifo").type(), fs::file_type::fifo);

  // Standard output sent to the end of a file: the image follows what was there.
  dir.write("log.txt", "before\n");
  // The child alone gets the changed standard output, and its report comes back through the
  // separate pipe, so the image does not mix with it. The log must exist already, as open is not
  // told to create it.
  const CliRun appended = vorne_issue_run_in_child({"pack", "art.ans", "-o", "/dev/stdout"}, [] {
    const int log = open("log.txt", O_WRONLY | O_APPEND);
    return log >= 0 && dup2(log, STDOUT_FILENO) == STDOUT_FILENO;
  });
  EXPECT_EQ(appended.status, 0) << appended.err;
  const std::string log = read_bytes("log.txt");
  EXPECT_EQ(log.substr(0, 7), "before\n");
  // 7 + 4007 = 4014 bytes: the image was added after the old line, and neither cut it off nor
  // wrote over it.
  EXPECT_EQ(log.size(), 7 + kImageBytes);
}

TEST(VorneIssueFilesWritten, AReplacedFileKeepsItsPermissionsAndANewOneHasTheUmasks) {
  TempDirectory dir;
  dir.write("art.ans", "hello");
  dir.write("kept.dat", "old");
  // 0640 differs from the 0644 a new file gets under the common umask of 022, so permissions that
  // were not carried over would show.
  fs::permissions("kept.dat", fs::perms(0640));
  ASSERT_EQ(vorne_issue_run({"pack", "art.ans", "-o", "kept.dat"}).status, 0);
  EXPECT_EQ(fs::status("kept.dat").permissions(), fs::perms(0640));
  EXPECT_EQ(read_bytes("kept.dat").size(), kImageBytes);

  // The umask belongs to the whole process, so it is put back before the ASSERT, which may leave
  // the test. A new file asks for 0666, and 0666 without the bits of 027 is 0640.
  const mode_t previous = umask(027);
  const CliRun run = vorne_issue_run({"pack", "art.ans", "-o", "new.dat"});
  umask(previous);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(fs::status("new.dat").permissions(), fs::perms(0640));
}

struct RefusedCase {
  std::string target;
  std::string said;
  std::string old;
};

TEST(VorneIssueFilesWritten, AFileThatMayNotBeReplacedStaysAsItWas) {
  TempDirectory dir;
  // The child that runs as nobody must be able to enter this directory, and to read art.ans, which
  // gets 0644 for that reason.
  fs::permissions(dir.path(), fs::perms(0755));
  dir.write("art.ans", "hello");
  fs::permissions("art.ans", fs::perms(0644));
  // A file anyone may write in a directory where no file may be made, and a
  // file no one may write in a directory where anyone may make one.
  fs::create_directory("shut");
  dir.write("shut/open.dat", "old open");
  fs::permissions("shut/open.dat", fs::perms(0666));
  // The file inside has to be made before this, since 0555 allows no new names in the directory.
  fs::permissions("shut", fs::perms(0555));
  fs::create_directory("open");
  dir.write("open/shut.dat", "old shut");
  // The directory's permissions would let anyone rename a new file over this one, so the refusal
  // has to come from a look at the file's own permissions.
  fs::permissions("open/shut.dat", fs::perms(0444));
  fs::permissions("open", fs::perms(0777));
  const std::string denied = std::strerror(EACCES);
  const RefusedCase cases[] = {
      {"shut/open.dat", "shut/open.dat: cannot write a new file in its directory: " + denied,
       "old open"},
      {"open/shut.dat", "open/shut.dat: cannot write: " + denied, "old shut"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.target);
    const std::optional<CliRun> run =
        vorne_issue_run_unprivileged({"pack", "art.ans", "-o", c.target});
    if (!run) GTEST_SKIP() << "no user to be that permissions hold";
    EXPECT_EQ(run->status, 1);
    EXPECT_NE(run->err.find(c.said), std::string::npos) << run->err;
    // Both refusals must leave the old contents. shut/open.dat could be written in place, but that
    // might leave half a file, so it is refused as well.
    EXPECT_EQ(read_bytes(c.target), c.old);
  }
  EXPECT_EQ(names_in("open"), std::set<std::string>{"shut.dat"});
  fs::permissions("shut", fs::perms(0755));  // for the directory's removal
}

}  // namespace
