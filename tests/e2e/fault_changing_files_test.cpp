// The reader binary with data files that change between two keys: cut short,
// grown, replaced by a directory, made unreadable, removed. The next key must
// show the new contents or end with the run-time error the change calls for.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "case_names.h"
#include "e2e/cp437_reference.h"
#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using namespace reader_session;

constexpr auto kQuiet = 300ms;
constexpr int kArtSteps = 3;  // Right presses from Introduction to Art
constexpr int kArtItemColumn = 41;
constexpr std::string_view kFirstBackground = "Vorne Logo - RX";
// The Art menu's box covers rows 1-9 from column 38; the rest is background.
constexpr int kArtBoxBottomRow = 9;
constexpr int kArtBoxColumn = 38;

constexpr int kBodyLines = 100;
constexpr int kGrownBodyLines = 200;
constexpr int kLinesLeftWhenCut = 30;
constexpr std::size_t kImageHeaderBytes = 7;
constexpr std::size_t kImageBytes = kImageHeaderBytes + 2 * kRows * kCols;
constexpr std::size_t kCutImageBytes = 2000;
constexpr std::size_t kExtraImageBytes = 1000;
constexpr std::uint8_t kNewImageCharacter = 0xB2;  // dark shade
constexpr std::uint8_t kNewImageAttribute = 0x4E;  // yellow on red

std::string article(std::string_view prefix, int lines, bool with_end) {
  std::string file =
      "Begin1\r\nA Long Article\r\nSomeone\r\n" + std::to_string(kBodyLines + 1) + "\r\n--\r\n";
  for (int n = 1; n <= lines; ++n) file += std::string(prefix) + std::to_string(n) + "\r\n";
  return with_end ? file + "<EOF>\r\n" : file;
}

// The text rows show the body lines from top on, each line cleared to the
// end of what a redraw clears.
void expect_window(const e2e::PtyTerminal& terminal, std::string_view prefix, int top) {
  for (int i = 0; i < kTextRows; ++i) {
    const std::string line = std::string(prefix) + std::to_string(top + i);
    EXPECT_EQ(terminal.text(kFirstTextRow + i, 1, kClearedColumns),
              line + std::string(kClearedColumns - line.size(), ' '))
        << "row " << kFirstTextRow + i << "\n"
        << terminal.screen_dump();
  }
}

std::string image_of(std::uint8_t character, std::uint8_t attribute) {
  std::string bytes = {'\xFD', '\x00', '\xB8', '\x00', '\x00', '\xA0', '\x0F'};
  for (int cell = 0; cell < kRows * kCols; ++cell) {
    bytes += static_cast<char>(character);
    bytes += static_cast<char>(attribute);
  }
  return bytes;
}

enum class Place { kArticle, kTitleImage };
enum class Change {
  kCutShort,
  kCutToNothing,
  kGrown,
  kReplacedByDirectory,
  kMadeUnreadable,
  kRemoved
};

struct Failure {
  int status;
  std::string_view message;
};

struct ChangeCase {
  const char* name;
  Place place;
  Change change;
  std::optional<Failure> failure;  // none: the new contents show
};

constexpr Failure kPastEnd = {62, "Input past end of file"};
constexpr Failure kNotFound = {53, "File not found"};
constexpr Failure kAccessError = {75, "Path/File access error"};
constexpr Failure kBadFileMode = {54, "Bad file mode"};

const ChangeCase kCases[] = {
    {"ArticleCutShort", Place::kArticle, Change::kCutShort, kPastEnd},
    {"ArticleCutToNothing", Place::kArticle, Change::kCutToNothing, kPastEnd},
    {"ArticleGrown", Place::kArticle, Change::kGrown, std::nullopt},
    {"ArticleReplacedByDirectory", Place::kArticle, Change::kReplacedByDirectory, kNotFound},
    {"ArticleMadeUnreadable", Place::kArticle, Change::kMadeUnreadable, kAccessError},
    {"ArticleRemoved", Place::kArticle, Change::kRemoved, kNotFound},
    {"ImageCutShort", Place::kTitleImage, Change::kCutShort, kBadFileMode},
    {"ImageCutToNothing", Place::kTitleImage, Change::kCutToNothing, kBadFileMode},
    {"ImageGrown", Place::kTitleImage, Change::kGrown, std::nullopt},
    {"ImageReplacedByDirectory", Place::kTitleImage, Change::kReplacedByDirectory, kNotFound},
    {"ImageMadeUnreadable", Place::kTitleImage, Change::kMadeUnreadable, kAccessError},
    {"ImageRemoved", Place::kTitleImage, Change::kRemoved, kNotFound},
};

class ChangingFilesTest : public ReaderSession, public testing::WithParamInterface<ChangeCase> {
 protected:
  void SetUp() override {
    ReaderSession::SetUp();
    if (IsSkipped()) return;
    write_file(issue_.path() / kIntroArticleFile, article("Line ", kBodyLines, true));
    e2e::PtyOptions options = session_options();
    if (GetParam().change == Change::kMadeUnreadable && geteuid() == 0) {
      // Root reads any file: the program runs as a user permissions apply to.
      options.run_as = nobody();
      fs::permissions(issue_.path(), kReadableByAll);
    }
    start(std::move(options));
  }

  // To the screen where the next key reads the file again.
  void reach(Place place) {
    ASSERT_TRUE(shows_bar());
    if (place == Place::kArticle) {
      ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
      ASSERT_TRUE(shows_introduction_menu("Introduction menu"));
      ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
      ASSERT_TRUE(shows_viewer());
    } else {
      for (int i = 0; i < kArtSteps; ++i) ASSERT_TRUE(terminal_->send_key(VTERM_KEY_RIGHT));
      ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
      ASSERT_TRUE(
          shows([&] { return lit(kFirstItemRow, kArtItemColumn, kFirstBackground); }, "Art menu"));
    }
    ASSERT_TRUE(terminal_->wait_until_quiet(kQuiet, kScreenTimeout));
  }

  void change(Place place, Change change) const {
    const fs::path file =
        issue_.path() / (place == Place::kArticle ? kIntroArticleFile : kTitleImageFile);
    switch (change) {
      case Change::kCutShort:
        if (place == Place::kArticle) {
          write_file(file, article("Line ", kLinesLeftWhenCut, false));
        } else {
          fs::resize_file(file, kCutImageBytes);
        }
        break;
      case Change::kCutToNothing:
        fs::resize_file(file, 0);
        break;
      case Change::kGrown:
        if (place == Place::kArticle) {
          write_file(file, article("New line ", kGrownBodyLines, true));
        } else {
          write_file(file, image_of(kNewImageCharacter, kNewImageAttribute) +
                               std::string(kExtraImageBytes, '\x55'));
        }
        break;
      case Change::kReplacedByDirectory:
        fs::remove(file);
        fs::create_directory(file);
        break;
      case Change::kMadeUnreadable:
        fs::permissions(file, fs::perms::none);
        break;
      case Change::kRemoved:
        fs::remove(file);
        break;
    }
  }

  // The key after which the file is read again.
  void press_next_key(Place place) {
    ASSERT_TRUE(
        terminal_->send_key(place == Place::kArticle ? VTERM_KEY_PAGEDOWN : VTERM_KEY_ENTER));
  }

  void expect_report(const Failure& failure) {
    ASSERT_TRUE(shows_report(failure.message));
    expect_key_ends_with(failure.status);
  }

  // The grown article's lines from the next page on, read afresh.
  void expect_new_article_page() {
    ASSERT_TRUE(terminal_->wait_until_quiet(kQuiet, kScreenTimeout));
    expect_window(*terminal_, "New line ", 1 + kPageStep);
  }

  // The new picture behind the Art menu's box.
  void expect_new_image() {
    const auto background = [&](int row, int col) {
      const e2e::TerminalCell cell = terminal_->cell(row, col);
      return cell.ch == cp437_reference::glyph(kNewImageCharacter) &&
             cell.fg_rgb == cp437_reference::foreground_rgb(kNewImageAttribute) &&
             cell.bg_rgb == cp437_reference::background_rgb(kNewImageAttribute);
    };
    ASSERT_TRUE(shows([&] { return background(kRows, kCols); }, "new picture"));
    ASSERT_TRUE(terminal_->wait_until_quiet(kQuiet, kScreenTimeout));
    for (int row = 1; row <= kRows; ++row) {
      const int last = row <= kArtBoxBottomRow ? kArtBoxColumn - 1 : kCols;
      for (int col = 1; col <= last; ++col) {
        EXPECT_TRUE(background(row, col)) << "(" << row << "," << col << ")\n"
                                          << terminal_->screen_dump();
      }
    }
    EXPECT_TRUE(terminal_->running());
  }
};

TEST_P(ChangingFilesTest, TheNextKeyShowsTheNewContentsOrEndsWithTheError) {
  const ChangeCase& c = GetParam();
  reach(c.place);
  if (HasFatalFailure()) return;
  change(c.place, c.change);
  press_next_key(c.place);
  if (c.failure) {
    expect_report(*c.failure);
  } else if (c.place == Place::kArticle) {
    expect_new_article_page();
  } else {
    expect_new_image();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryChange, ChangingFilesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChangeCase>& info) {
                           return std::string(info.param.name);
                         });

// A rewrite through a shared mapping of the file: once a page of it has
// been written to, further writes to that page change neither the size nor
// the times the system gives for the file, nor its inode, so only the
// contents tell the rewritten article from the one the viewer kept places in.
class RewriteInPlaceTest : public ReaderSession {
 protected:
  void SetUp() override {
    ReaderSession::SetUp();
    if (IsSkipped()) return;
    path_ = issue_.path() / kIntroArticleFile;
    original_ = article("Line ", kBodyLines, true);
    write_file(path_, original_);
    descriptor_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor_, 0);
    void* mapped =
        mmap(nullptr, original_.size(), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    mapped_ = static_cast<char*>(mapped);
    // The first write to the page is the one the system records.
    static_cast<volatile char*>(mapped_)[0] = mapped_[0];
    start();
  }
  void TearDown() override {
    if (mapped_ != nullptr) munmap(mapped_, original_.size());
    if (descriptor_ >= 0) close(descriptor_);
  }

  // The same size, each body line one byte shorter: every line after the
  // first starts elsewhere, and the kept places are not line starts any more.
  std::string rewritten() const {
    const std::string shorter = article("New ", kBodyLines, true);
    return shorter + std::string(original_.size() - shorter.size(), '-');
  }

  struct stat status() const {
    struct stat now {};
    EXPECT_EQ(fstat(descriptor_, &now), 0);
    return now;
  }

  fs::path path_;
  std::string original_;
  int descriptor_ = -1;
  char* mapped_ = nullptr;
};

bool same_identity(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

TEST_F(RewriteInPlaceTest, TheNextKeyShowsTheRewrittenLines) {
  constexpr int kPagesDown = 3;
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_introduction_menu("Introduction menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_viewer());
  for (int page = 0; page < kPagesDown; ++page) {
    ASSERT_TRUE(terminal_->send_key(VTERM_KEY_PAGEDOWN));
    ASSERT_TRUE(settles(kQuiet));
  }
  const int top = 1 + kPagesDown * kPageStep;
  expect_window(*terminal_, "Line ", top);

  const struct stat before = status();
  const std::string bytes = rewritten();
  std::copy(bytes.begin(), bytes.end(), mapped_);
  if (!same_identity(before, status())) {
    GTEST_SKIP() << "the system recorded the rewrite in the file's size, times or inode";
  }
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_PAGEUP));
  ASSERT_TRUE(settles(kQuiet));
  expect_window(*terminal_, "New ", top - kPageStep);
}

}  // namespace
