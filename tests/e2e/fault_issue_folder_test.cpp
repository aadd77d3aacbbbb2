// An issue from a stranger whose catalog file names files outside its
// folder, or whose catalog file or data files are pipes that never end: the
// reader tells it in a line before it touches the screen, the issue tool
// refuses it, and none of them waits for the pipe.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/held_pipe.h"
#include "e2e/reader_session.h"

namespace {

namespace fs = std::filesystem;
using reader_session::kIntroArticleFile;

constexpr int kCatalogError = 2;  // the reader's
constexpr int kInputError = 1;    // the issue tool's

class IssueFolderTest : public reader_session::ReaderSession {
 protected:
  // vorne-issue in the issue's copy; false when it is not built.
  bool start_tool(std::vector<std::string> arguments) {
#ifdef VORNE_ISSUE_BINARY
    e2e::PtyOptions options = session_options();
    options.program = VORNE_ISSUE_BINARY;
    options.arguments = std::move(arguments);
    start(std::move(options));
    return true;
#else
    (void)arguments;
    return false;
#endif
  }

  void write_catalog(const std::string& items) {
    reader_session::write_file(issue_.path() / "vorne.toml",
                               "title_image = \"vorne1.dat\"\nbanner = \"Bye.\"\n[[menu]]\nname = "
                               "\"News\"\n" +
                                   items);
  }

  e2e::ScratchDirectory elsewhere_;
};

TEST_F(IssueFolderTest, TheReaderTellsOfNamesOutOfTheFolderAndTouchesNothing) {
  reader_session::write_file(elsewhere_.path() / "secret.dat", "not the issue's");
  fs::create_symlink(elsewhere_.path() / "secret.dat", issue_.path() / "secret.dat");
  write_catalog(R"([[menu.item]]
label = "Up"
article = "../secret.dat"
marker = "Begin1"
[[menu.item]]
label = "Linked"
article = "secret.dat"
marker = "Begin1"
[[menu.item]]
label = "Root"
background = "/etc/passwd"
)");
  start();
  EXPECT_TRUE(ends_having_written(
      kCatalogError,
      "vorne.toml:7:1: error: article \"../secret.dat\" leads out of the issue's folder by "
      "\"..\": name the file from the issue's folder (a folder within it is fine), as in article "
      "= \"secret.dat\"\r\n"
      "vorne.toml:11:1: error: article \"secret.dat\" leads out of the issue's folder through a "
      "link: put the file itself in the folder or a folder within it\r\n"
      "vorne.toml:15:1: error: background \"/etc/passwd\" starts at the root of the disk: name "
      "the file from the issue's folder (a folder within it is fine), as in background = "
      "\"passwd\"\r\n"));
}

// Its open does not wait for a writer, and nothing reads from it.
TEST_F(IssueFolderTest, ACatalogFileThatIsAPipeIsRefusedByEveryProgram) {
  const e2e::HeldPipe catalog(issue_.path() / "vorne.toml");
  ASSERT_TRUE(catalog.ready());
  const std::string refused =
      "vorne.toml: error: cannot read the catalog: it is no regular file but a pipe or a device, "
      "which may never end\r\n";
  start();
  EXPECT_TRUE(ends_having_written(kCatalogError, refused));
  for (const char* command : {"check", "catalog", "shot"}) {
    SCOPED_TRACE(command);
    if (!start_tool({command, "."})) GTEST_SKIP() << "vorne-issue is not built";
    EXPECT_TRUE(ends_having_written(kInputError, refused));
  }
}

// Headless, the reader would wait for the pipe for ever: shot refuses it,
// as check does.
TEST_F(IssueFolderTest, ShotAndCheckRefuseADataFileThatIsAPipe) {
  const e2e::HeldPipe article(issue_.path() / kIntroArticleFile);
  ASSERT_TRUE(article.ready());
  const std::string not_regular =
      "not a regular file; the reader takes what a device or a pipe gives, which may never end";
  if (!start_tool({"shot", ".", "--keys", "enter enter"})) {
    GTEST_SKIP() << "vorne-issue is not built";
  }
  EXPECT_TRUE(
      ends_having_written(kInputError, "vorne-issue shot: vrnintro.dat: " + not_regular + "\r\n"));
  start_tool({"check", "."});
  EXPECT_TRUE(ends_having_written(
      kInputError,
      ".: note: no catalog file vorne.toml, so the issue is checked as Vorne #1, with its menus "
      "and files\r\n"
      "vrnintro.dat: error: " +
          not_regular +
          "; the Introduction menu opens its articles\r\n"
          "vorne-issue check: checked . as Vorne #1, its 5 menus of 21 items and the 9 files they "
          "name: 1 error\r\n"));
}

}  // namespace
