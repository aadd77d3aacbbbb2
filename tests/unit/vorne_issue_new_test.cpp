// `vorne-issue new`: a fresh issue, of placeholder menus or of Vorne #1's,
// that check passes and the reader shows, item by item of the catalog file
// new wrote, with the placeholders new wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "content/catalog.h"
#include "content/issue_catalog.h"
#include "screen_checks.h"
#include "temp_directory.h"
#include "tools/vorne_issue/issue_check.h"
#include "tools/vorne_issue/issue_files.h"
#include "tools/vorne_issue/new_issue.h"
#include "tools/vorne_issue/reader_command.h"
#include "tools/vorne_issue/tool_error.h"
#include "vorne_issue_tour.h"

namespace {

using namespace reader_run;
using namespace testing_screen;
using vorne_issue::IssueLayout;

// The screen a placeholder image makes, at the cells a menu does not cover.
void expect_image_below_menus(const content::Catalog& catalog, const std::string_view file) {
  const auto images = vorne_issue::image_files(catalog);
  for (std::size_t k = 0; k < images.size(); ++k) {
    if (images[k].file != file) continue;
    const vorne_issue::ScreenCells cells = vorne_issue::placeholder_image(images[k], k);
    for (int row = 12; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const std::size_t at = 2 * ((row - 1) * 80 + column - 1);
        ASSERT_EQ(char_at(row, column), cells[at]) << file << " " << row << "," << column;
        ASSERT_EQ(attr_at(row, column), cells[at + 1]) << file << " " << row << "," << column;
      }
    }
    return;
  }
  FAIL() << "no image " << file;
}

class VorneIssueNewLayout : public ::testing::TestWithParam<IssueLayout> {};

TEST_P(VorneIssueNewLayout, MakesAnIssueThatChecksCleanAndOpensEverywhere) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh", GetParam());
  EXPECT_TRUE(vorne_issue::check_issue("fresh").empty());
  std::filesystem::current_path("fresh");
  const content::IssueCatalog issue = content::issue_catalog();
  ASSERT_EQ(issue.file, content::kCatalogFileName);
  ASSERT_TRUE(issue.reading.catalog);
  const content::Catalog& catalog = *issue.reading.catalog;

  run_issue({});
  expect_image_below_menus(catalog, catalog.title_image);
  const auto stops = issue_tour::stops(catalog);
  for (std::size_t k = 0; k < stops.size(); ++k) {
    const content::CatalogItem& item = *stops[k].item;
    SCOPED_TRACE(item.label);
    std::vector<KeyWord> keys = issue_tour::keys_to_open(k, 0, catalog);
    if (item.action == content::ItemAction::kSetBackground) {
      keys.push_back(kEscape);
      EXPECT_EQ(run_issue(keys).status, platform::kHangUpExitStatus);
      expect_image_below_menus(catalog, item.file);
      continue;
    }
    if (item.action == content::ItemAction::kShowPictureThenArticle) {
      run_issue(keys);
      expect_image_below_menus(catalog, item.picture);
      keys.push_back(letter('x'));
    }
    EXPECT_EQ(run_issue(keys).status, platform::kHangUpExitStatus);
    const std::string title = vorne_issue::placeholder_title(item.label);
    EXPECT_EQ(text_at(2, 10, 9 + static_cast<int>(title.size())), title);
    EXPECT_EQ(text_at(2, 38, 46), "Your Name");
    const std::string first_line = "This is the place of \"" + std::string(item.label) + "\"";
    EXPECT_EQ(text_at(4, 1, static_cast<int>(first_line.size())), first_line);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, VorneIssueNewLayout,
                         ::testing::Values(IssueLayout::kPlaceholder, IssueLayout::kLikeVorne),
                         [](const ::testing::TestParamInfo<IssueLayout>& info) {
                           return info.param == IssueLayout::kLikeVorne ? "LikeVorne"
                                                                        : "Placeholder";
                         });

TEST(VorneIssueNew, LikeVorneWritesTheBuiltInCatalog) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh", IssueLayout::kLikeVorne);
  std::filesystem::current_path("fresh");
  EXPECT_EQ(content::issue_catalog().reading.catalog, content::vorne1_catalog());
}

TEST(VorneIssueNew, PlaceholderMenusAreNotVorne) {
  TempDirectory dir;
  vorne_issue::create_issue("fresh");
  std::filesystem::current_path("fresh");
  const auto catalog = content::issue_catalog().reading.catalog;
  ASSERT_TRUE(catalog);
  std::vector<std::string> bar;
  for (const content::BarEntry& entry : catalog->bar) bar.push_back(entry.text);
  EXPECT_EQ(bar, (std::vector<std::string>{"Articles", "Art", "About", "Quit"}));
  EXPECT_FALSE(std::filesystem::exists("vorne1.dat"));
}

TEST(VorneIssueNew, TitlesAreCutAtAWordToFitTheirField) {
  EXPECT_EQ(vorne_issue::placeholder_title("Intro To Vorne"), "Intro To Vorne");
  EXPECT_EQ(vorne_issue::placeholder_title("Member List 10/94"), "Member List 10/94");
  EXPECT_EQ(vorne_issue::placeholder_title("Thanksgiving Story"), "Thanksgiving");
  EXPECT_EQ(vorne_issue::placeholder_title("Supercalifragilisticexpialidocious"),
            "Supercalifragilis");
}

TEST(VorneIssueNew, LeavesADirectoryWithFilesAlone) {
  TempDirectory dir;
  dir.write("notes.txt", "mine");
  EXPECT_THROW(vorne_issue::create_issue(dir.path()), vorne_issue::ToolError);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "vorne1.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / content::kCatalogFileName));
}

// PATH for the length of a case.
class PathForACase {
 public:
  explicit PathForACase(const std::string& path) : before_(std::getenv("PATH")) {
    setenv("PATH", path.c_str(), 1);
  }
  ~PathForACase() {
    if (before_) {
      setenv("PATH", before_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  PathForACase(const PathForACase&) = delete;
  PathForACase& operator=(const PathForACase&) = delete;

 private:
  std::optional<std::string> before_;
};

void make_program(const std::filesystem::path& file, std::filesystem::perms mode) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "#!/bin/sh\n";
  std::filesystem::permissions(file, mode);
}

// What new suggests is the reader beside the tool, as typed from here, or
// the one PATH finds.
TEST(VorneIssueNew, SuggestsTheReaderThatIsThere) {
  namespace fs = std::filesystem;
  const TempDirectory elsewhere;
  const fs::path outside = elsewhere.path();
  make_program(outside / "bin/vorne", fs::perms(0755));
  const TempDirectory dir;
  const fs::path here = dir.path();
  make_program(here / "build/vorne", fs::perms(0755));
  make_program(here / "other/vorne", fs::perms(0755));
  make_program(here / "plain/vorne", fs::perms(0644));
  make_program(here / "vorne", fs::perms(0755));
  struct Case {
    fs::path tool;
    std::string path, directory, suggested;
  };
  const std::string none = (here / "empty").string();
  for (const Case& c : {
           Case{here / "build/vorne-issue", none, "fresh", "build/vorne fresh"},
           Case{here / "build/vorne-issue", (here / "build").string(), "fresh", "vorne fresh"},
           Case{here / "build/vorne-issue", (here / "other").string(), "fresh",
                "build/vorne fresh"},
           Case{here / "lonely/vorne-issue", none, "fresh", "vorne fresh"},
           Case{here / "plain/vorne-issue", none, "fresh", "vorne fresh"},
           Case{here / "vorne-issue", none, "fresh", "./vorne fresh"},
           Case{outside / "bin/vorne-issue", none, "fresh",
                (outside / "bin/vorne").string() + " fresh"},
           Case{here / "build/vorne-issue", none, "my issue", "build/vorne 'my issue'"},
           Case{here / "build/vorne-issue", none, "it's", "build/vorne 'it'\\''s'"},
           Case{here / "build/vorne-issue", none, "-new", "build/vorne -- -new"},
       }) {
    SCOPED_TRACE(c.tool.string() + " " + c.directory);
    const PathForACase path(c.path);
    EXPECT_EQ(vorne_issue::reader_command(c.tool, c.directory), c.suggested);
  }
}

}  // namespace
