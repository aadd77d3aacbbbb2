// The reader binary in an issue directory that may be searched but not
// listed (mode 0311): the files open by name, spelt as the menus spell them
// or in upper case, without a listing of the directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "e2e/reader_session.h"

namespace {

using namespace reader_session;
namespace fs = std::filesystem;

constexpr fs::perms kSearchOnly =
    fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

class UnlistedDirectoryTest : public ReaderSession {
 protected:
  void TearDown() override {
    if (!IsSkipped()) fs::permissions(issue_.path(), kReadableByAll);
  }
};

TEST_F(UnlistedDirectoryTest, OpensFilesByTheirSpellingAndInUpperCase) {
  // The title as the menus spell it, the article in upper case.
  fs::rename(issue_.path() / kIntroArticleFile, issue_.path() / "VRNINTRO.DAT");
  fs::permissions(issue_.path(), kSearchOnly);
  e2e::PtyOptions options = session_options();
  if (geteuid() == 0) {
    // Root lists any directory: the program runs as a user permissions apply to.
    options.run_as = nobody();
  }
  start(std::move(options));
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_introduction_menu("Introduction menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_viewer());
  terminal_->send_signal(SIGTERM);
  const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, kSignalStatusBase + SIGTERM);
}

}  // namespace
