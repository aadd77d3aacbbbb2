// A catalog file: the bar, the menus and their items of an issue, written
// by its maker as TOML in UTF-8, read into a Catalog, or the problems that
// keep it from being one, each with where it stands in the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalog.h"

namespace content {

// The keys of a catalog file.
namespace catalog_key {
inline constexpr std::string_view kIssueName = "name";
inline constexpr std::string_view kTitleImage = "title_image";
inline constexpr std::string_view kBanner = "banner";
inline constexpr std::string_view kQuit = "quit";
inline constexpr std::string_view kQuitColumn = "quit_column";
inline constexpr std::string_view kMenu = "menu";
// A menu.
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kColumn = "column";
inline constexpr std::string_view kBoxColumn = "box_column";
inline constexpr std::string_view kWidth = "width";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kBottomRow = "bottom_row";
inline constexpr std::string_view kEscapeReloadsBackground = "escape_reloads_background";
inline constexpr std::string_view kItem = "item";
// An item.
inline constexpr std::string_view kLabel = "label";
inline constexpr std::string_view kHighlightedLabel = "highlighted_label";
inline constexpr std::string_view kArticle = "article";
inline constexpr std::string_view kMarker = "marker";
inline constexpr std::string_view kPicture = "picture";
inline constexpr std::string_view kBackground = "background";
}  // namespace catalog_key

// The text of the bar's last entry when the file gives none.
inline constexpr std::string_view kDefaultQuitText = "Quit";

// A line and a column of the file, both from 1; 0 for what no file states.
struct SourcePlace {
  int line = 0;
  int column = 0;
  bool operator==(const SourcePlace&) const = default;
};

struct CatalogProblem {
  SourcePlace place;
  std::string message;  // what is wrong and how to put it right
};

// The places in the file that a check reports problems at; for a value the
// file leaves out, the place of the table it would be in.
struct ItemPlaces {
  SourcePlace item, label, highlighted_label, file, picture;
};
struct MenuPlaces {
  SourcePlace name, title;
  std::vector<ItemPlaces> items;
};
struct CatalogPlaces {
  SourcePlace name, title_image;
  std::vector<MenuPlaces> menus;
};

struct CatalogReading {
  std::optional<Catalog> catalog;  // none when there are problems
  CatalogPlaces places;
  std::vector<CatalogProblem> problems;
};

// Whether a file name of the catalog (in the PC's character set) leads
// outside the issue's folder through a link: the file system's part of the
// rule that an issue's files are in its folder.
using LinkCheck = bool (*)(std::string_view name);

// A text as the catalog file states it: a TOML basic string, its quotes and
// backslashes escaped.
std::string catalog_text(std::string_view utf8);

// Every file name is also held to the issue's folder: by its spelling, and
// by leads_outside where one is given.
CatalogReading read_catalog(std::string_view text, LinkCheck leads_outside = nullptr);

}  // namespace content
