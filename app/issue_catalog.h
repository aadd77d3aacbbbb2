// What an issue is made of, as the reader's menus use it: every menu item
// with the file it opens (and the marker of its article), in bar order. For
// the tools that check and create an issue; the menus keep their own tables.
#pragma once

#include <span>
#include <string_view>

namespace app {

struct CatalogItem {
  std::string_view menu;     // the bar entry that opens the menu
  std::string_view label;    // the item as the menu shows it
  std::string_view file;     // the article file, or the background the item sets
  std::string_view marker;   // the article's marker line; empty for a background
  std::string_view picture;  // an image shown before the article; empty if none
};

// The background the reader starts with: the title screen.
inline constexpr std::string_view kTitleBackground = "vorne1.dat";

// Every item of the five menus, menu by menu in bar order, each menu's items
// from the top.
std::span<const CatalogItem> catalog_items();

}  // namespace app
