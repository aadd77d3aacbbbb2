// The catalog the issue tools work from against what the reader's menus
// really open: every item chosen in a directory whose every article and
// image tells which it is.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/main_menu.h"
#include "content/catalog.h"
#include "screen_checks.h"
#include "temp_directory.h"
#include "test_issue.h"
#include "vorne_issue_tour.h"

namespace {

using namespace reader_run;
using namespace testing_screen;

constexpr int kTitleRow = 2;
constexpr int kTitleColumn = 10;
constexpr int kPictureRow = 20;
constexpr int kPictureColumn = 1;

// A title that names file and marker, short enough for the title field.
std::string title_of(std::string_view file, std::string_view marker) {
  return std::string(file.substr(0, file.find('.'))) + " " + std::string(marker);
}

const content::Catalog& catalog() {
  return content::vorne1_catalog();
}

bool sets_background(const content::CatalogItem& item) {
  return item.action == content::ItemAction::kSetBackground;
}

bool shows_picture(const content::CatalogItem& item) {
  return item.action == content::ItemAction::kShowPictureThenArticle;
}

// Each image one character of its own over the whole screen.
std::map<std::string_view, char> image_characters() {
  std::map<std::string_view, char> characters;
  char next = 'A';
  const auto add = [&](std::string_view file) {
    if (!characters.count(file)) characters[file] = next++;
  };
  add(catalog().title_image);
  for (const issue_tour::Stop& stop : issue_tour::stops()) {
    if (sets_background(*stop.item)) add(stop.item->file);
    if (shows_picture(*stop.item)) add(stop.item->picture);
  }
  return characters;
}

// Every article of the catalog under its marker, titled by file and marker.
void write_catalog_issue(const TempDirectory& dir) {
  std::map<std::string_view, std::vector<std::string>> files;
  for (const issue_tour::Stop& stop : issue_tour::stops()) {
    const content::CatalogItem& item = *stop.item;
    if (sets_background(item)) continue;
    files[item.file].insert(files[item.file].end(),
                            {std::string(item.marker), title_of(item.file, item.marker), "author",
                             "2", "--", "body", "<EOF>"});
  }
  for (const auto& [file, lines] : files) dir.write(std::string(file), crlf_lines(lines));
  for (const auto& [file, character] : image_characters()) {
    dir.write(std::string(file), test_issue::image(character, 0x1E));
  }
}

void expect_title(const std::string& title) {
  EXPECT_EQ(text_at(kTitleRow, kTitleColumn, kTitleColumn + static_cast<int>(title.size()) - 1),
            title);
}

class CatalogTour : public ::testing::Test {
 protected:
  CatalogTour() { write_catalog_issue(dir_); }
  TempDirectory dir_;
};

TEST_F(CatalogTour, EveryItemOpensWhatTheCatalogSays) {
  const auto stops = issue_tour::stops();
  const auto characters = image_characters();
  for (std::size_t k = 0; k < stops.size(); ++k) {
    const content::CatalogItem& item = *stops[k].item;
    SCOPED_TRACE(std::string(stops[k].menu) + " / " + item.label);
    std::vector<KeyWord> keys = issue_tour::keys_to_open(k);
    if (sets_background(item)) {
      // A background: back on the bar, the screen behind it is the new one.
      keys.push_back(kEscape);
      run_issue(keys);
      EXPECT_EQ(char_at(kPictureRow, kPictureColumn), characters.at(item.file));
      continue;
    }
    if (shows_picture(item)) {
      run_issue(keys);
      EXPECT_EQ(char_at(kPictureRow, kPictureColumn), characters.at(item.picture));
      keys.push_back(letter('x'));
    }
    run_issue(keys);
    expect_title(title_of(item.file, item.marker));
  }
}

TEST_F(CatalogTour, EveryMenuEndsAtItsLastItem) {
  const auto stops = issue_tour::stops();
  const auto characters = image_characters();
  for (std::size_t last : issue_tour::last_items()) {
    const content::CatalogItem& item = *stops[last].item;
    SCOPED_TRACE(std::string(stops[last].menu));
    std::vector<KeyWord> keys = issue_tour::keys_to_open(last, 1);
    if (sets_background(item)) {
      keys.push_back(kEscape);
      run_issue(keys);
      EXPECT_EQ(char_at(kPictureRow, kPictureColumn), characters.at(item.file));
      continue;
    }
    if (shows_picture(item)) keys.push_back(letter('x'));
    run_issue(keys);
    expect_title(title_of(item.file, item.marker));
  }
}

TEST_F(CatalogTour, TheReaderStartsOnTheTitleBackground) {
  run_issue({});
  EXPECT_EQ(char_at(kPictureRow, kPictureColumn), image_characters().at(catalog().title_image));
}

TEST_F(CatalogTour, TheBarHasOneMenuPerCatalogMenuThenQuit) {
  // Right past the last menu reaches Quit, which ends the reader.
  std::vector<KeyWord> keys(catalog().menus.size(), kRight);
  keys.push_back(kEnter);
  EXPECT_EQ(run_issue(keys).status, 0);
}

}  // namespace
