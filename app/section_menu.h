// The pull-down menus under the bar: one routine driven by a table per menu.
#pragma once

#include <string_view>
#include <vector>

namespace app {

enum class ItemAction {
  kOpenArticle,             // article_file and article_marker, then the viewer
  kShowPictureThenArticle,  // a picture until any key, then the article
  kSetBackground,           // a new background_file for the rest of the run
};

struct MenuItem {
  std::string_view box_label;  // W cells: a space, the label, spaces
  std::string_view label;
  std::string_view highlighted_label;
  ItemAction action;
  std::string_view file;  // the article file, or the new background
  std::string_view marker;
  std::string_view picture;  // shown before the article
};

struct SectionMenuData {
  int x;      // the box's left column
  int width;  // W: the label cells inside the box
  std::string_view title;
  std::vector<MenuItem> items;
  int bottom_row;
  bool escape_reloads_background;
};

// Draws the box over the screen as it is, and runs the menu until Escape.
void SectionMenu(const SectionMenuData& menu);

}  // namespace app
