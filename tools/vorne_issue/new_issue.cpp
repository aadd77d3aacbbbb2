#include "tools/vorne_issue/new_issue.h"

#include <vector>

#include "content/article_file.h"
#include "content/catalog.h"
#include "content/catalog_file.h"
#include "content/issue_catalog.h"
#include "platform/cell_attribute.h"
#include "platform/control_characters.h"
#include "platform/pc_colours.h"
#include "tools/vorne_issue/catalog_writer.h"
#include "tools/vorne_issue/tool_error.h"
#include "tools/vorne_issue/whole_file.h"

namespace vorne_issue {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFieldWidth = 17;
constexpr std::string_view kAuthor = "Your Name";
constexpr std::string_view kUnusedLine = "-----------------";
constexpr int kColumns = platform::kWideColumns;

using namespace platform::pc_colour;
// A different ground for each placeholder image, so that each can be told apart.
constexpr PcColour kGrounds[] = {kBlue, kGreen, kCyan, kRed, kMagenta};
constexpr char kShade = '\xB0';

// Rows of the placeholder screens: the reader draws its bar on row 2 and
// its menus from row 1 to row 11, so the words go below.
constexpr int kNameRow = 14;
constexpr int kUseRow = 16;
constexpr int kHintRow = 19;
constexpr int kHintRow2 = 20;

// Three menus and Quit, every place on the screen left to the rules.
constexpr std::string_view kPlaceholderMenus = R"(title_image = "title.dat"
banner = "Thanks for reading. Until the next issue!"

[[menu]]
name = "Articles"

[[menu.item]]
label = "First Article"
article = "articles.dat"
marker = "Begin1"

[[menu.item]]
label = "Second Article"
article = "articles.dat"
marker = "Begin2"

[[menu.item]]
label = "Third Article"
article = "articles.dat"
marker = "Begin3"

[[menu.item]]
label = "A Picture, Then a Story"
picture = "picture.dat"
article = "articles.dat"
marker = "Begin4"

[[menu]]
name = "Art"
escape_reloads_background = true

[[menu.item]]
label = "The Title Screen"
background = "title.dat"

[[menu.item]]
label = "Another Screen"
background = "screen2.dat"

[[menu]]
name = "About"

[[menu.item]]
label = "About This Issue"
article = "about.dat"
marker = "Begin1"

[[menu.item]]
label = "The Makers"
article = "about.dat"
marker = "Begin2"
)";

std::vector<std::string> body_lines(std::string_view label, std::string_view menu) {
  return {
      "This is the place of \"" + std::string(label) + "\" in the " + std::string(menu) + " menu.",
      "",
      "Write the article here, each line at most 80 columns wide.",
      "The count in the header above is the number of body lines + 1: change it",
      "when you add or take away lines, or let \"vorne-issue check\" tell you.",
      "Titles and authors take 17 characters at most.",
  };
}

std::uint8_t attribute(int foreground, int background) {
  return platform::CellAttribute::of(foreground, background).byte;
}

void put_text(ScreenCells& cells, int row, std::string_view text, std::uint8_t colour) {
  const int first = (kColumns - static_cast<int>(text.size())) / 2;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::size_t cell = 2 * (static_cast<std::size_t>(row - 1) * kColumns + first + k);
    cells[cell] = static_cast<std::uint8_t>(text[k]);
    cells[cell + 1] = colour;
  }
}

std::string use_text(const ImageFileUse& use) {
  switch (use.role) {
    case ImageRole::kTitle:
      return "the title screen, behind the menu bar";
    case ImageRole::kBackground:
      return "the background \"" + std::string(use.label) + "\" of the " + std::string(use.menu) +
             " menu";
    case ImageRole::kPicture:
      return "the picture before \"" + std::string(use.label) + "\"; any key goes on";
  }
  return {};
}

}  // namespace

std::string placeholder_title(std::string_view label) {
  if (label.size() <= kFieldWidth) return std::string(label);
  const std::size_t cut = label.substr(0, kFieldWidth + 1).rfind(' ');
  return std::string(
      label.substr(0, cut == std::string_view::npos || cut == 0 ? kFieldWidth : cut));
}

std::string placeholder_articles(const ArticleFileUse& use) {
  std::string bytes;
  const auto line = [&](std::string_view text) {
    bytes += text;
    bytes += platform::control::kCrLf;
  };
  for (std::size_t k = 0; k < use.markers.size(); ++k) {
    const std::vector<std::string> body = body_lines(use.labels[k], use.menu);
    line(use.markers[k]);
    line(placeholder_title(use.labels[k]));
    line(kAuthor);
    line(std::to_string(body.size() + 1));
    line(kUnusedLine);
    for (const std::string& text : body) line(text);
    line(content::kEndSentinel);
  }
  return bytes;
}

ScreenCells placeholder_image(const ImageFileUse& use, std::size_t index) {
  const int ground = kGrounds[index % std::size(kGrounds)];
  ScreenCells cells;
  for (std::size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = static_cast<std::uint8_t>(kShade);
    cells[k + 1] = attribute(ground | platform::kBrightColorBit, ground);
  }
  const std::string name = "  " + std::string(use.file) + "  ";
  put_text(cells, kNameRow, name, attribute(kYellow, ground));
  put_text(cells, kUseRow, " " + use_text(use) + " ", attribute(kWhite, ground));
  put_text(cells, kHintRow, " Draw it in an ANSI art editor, then: ", attribute(kWhite, ground));
  put_text(cells, kHintRow2, " vorne-issue pack picture.ans -o " + std::string(use.file) + " ",
           attribute(kWhite, ground));
  return cells;
}

std::string new_catalog_text(IssueLayout layout) {
  if (layout == IssueLayout::kLikeVorne) return catalog_file_text(content::vorne1_catalog());
  return catalog_file_heading() + "\n" + std::string(kPlaceholderMenus);
}

void create_issue(const fs::path& directory, IssueLayout layout) {
  if (fs::exists(directory) && !fs::is_directory(directory)) {
    throw ToolError(directory.string() + ": not a directory; new makes a fresh issue directory");
  }
  if (fs::exists(directory) && !fs::is_empty(directory)) {
    throw ToolError(directory.string() + ": not empty; new makes a fresh issue only");
  }
  const std::string catalog_text = new_catalog_text(layout);
  const content::CatalogReading reading = content::read_catalog(catalog_text);
  if (!reading.catalog) throw ToolError("the catalog of a new issue does not read back");
  const content::Catalog& catalog = *reading.catalog;
  fs::create_directories(directory);
  write_whole_file((directory / content::kCatalogFileName).string(), catalog_text);
  for (const ArticleFileUse& use : article_files(catalog)) {
    write_whole_file((directory / use.file).string(), placeholder_articles(use));
  }
  const std::vector<ImageFileUse> images = image_files(catalog);
  for (std::size_t k = 0; k < images.size(); ++k) {
    write_whole_file((directory / images[k].file).string(),
                     image_bytes(placeholder_image(images[k], k)));
  }
}

}  // namespace vorne_issue
