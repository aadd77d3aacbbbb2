// The reader binary with data files that change between two keys: cut short,
// grown, replaced by a directory, made unreadable, removed. The next key must
// show the new contents or end with the run-time error the change calls for.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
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

constexpr std::string_view kReportTail = " in module TEMP     at address ";
const std::regex kLocation("^[0-9A-F]{4}:[0-9A-F]{4}$");
constexpr std::size_t kLocationLength = 9;
// A key struck together with the failure does not answer the prompt.
constexpr auto kPromptIgnoresKeys = 500ms;
constexpr int kNobody = 65534;

std::string article(std::string_view prefix, int lines, bool with_end) {
  std::string file =
      "Begin1\r\nA Long Article\r\nSomeone\r\n" + std::to_string(kBodyLines + 1) + "\r\n--\r\n";
  for (int n = 1; n <= lines; ++n) file += std::string(prefix) + std::to_string(n) + "\r\n";
  return with_end ? file + "<EOF>\r\n" : file;
}

std::string image_of(std::uint8_t character, std::uint8_t attribute) {
  std::string bytes = {'\xFD', '\x00', '\xB8', '\x00', '\x00', '\xA0', '\x0F'};
  for (int cell = 0; cell < kRows * kCols; ++cell) {
    bytes += static_cast<char>(character);
    bytes += static_cast<char>(attribute);
  }
  return bytes;
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
      const passwd* nobody = getpwnam("nobody");
      options.run_as = {nobody ? nobody->pw_uid : kNobody, nobody ? nobody->pw_gid : kNobody};
      fs::permissions(issue_.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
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
    const std::string start = std::string(failure.message) + std::string(kReportTail);
    std::optional<int> message_row;
    ASSERT_TRUE(shows(
        [&] {
          message_row = terminal_->find_row(start);
          return message_row && terminal_->find_row(kPrompt).has_value();
        },
        "error report"));
    const std::string message = terminal_->row_text_trimmed(*message_row);
    const std::string location = message.substr(start.size(), kLocationLength);
    EXPECT_TRUE(std::regex_match(location, kLocation)) << "location \"" << location << "\"";
    EXPECT_EQ(terminal_->find_row(kPrompt), *message_row + 2) << terminal_->screen_dump();
    terminal_->pump(kPromptIgnoresKeys);
    ASSERT_TRUE(terminal_->send_char(U'k'));
    const std::optional<int> status = terminal_->wait_exit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "still running after a key:\n" << terminal_->screen_dump();
    EXPECT_EQ(*status, failure.status);
  }

  // The grown article's lines from the next page on, read afresh.
  void expect_new_article_page() {
    ASSERT_TRUE(terminal_->wait_until_quiet(kQuiet, kScreenTimeout));
    const int top = 1 + kPageStep;
    for (int i = 0; i < kTextRows; ++i) {
      const std::string line = "New line " + std::to_string(top + i);
      EXPECT_EQ(terminal_->text(kFirstTextRow + i, 1, kClearedColumns),
                line + std::string(kClearedColumns - line.size(), ' '))
          << "row " << kFirstTextRow + i << "\n"
          << terminal_->screen_dump();
    }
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

}  // namespace
