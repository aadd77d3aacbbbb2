// What an issue offers: its name, the menu bar, the menu each bar entry
// opens with its items and what each item does, the title image and the
// banner Quit prints.
// The reader's menus are built from it and the issue tools check the files
// it names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace content {

// Every member has an initializer, so that a catalog written with designated
// initializers names only what it sets.

enum class ItemAction {
  kOpenArticle,             // the article at `marker` in `file`, in the viewer
  kShowPictureThenArticle,  // `picture` until any key, then the article
  kSetBackground,           // `file` becomes the background for the rest of the run
};

struct CatalogItem {
  std::string label{};
  // Printed over the label while the item is highlighted; none: the label.
  std::optional<std::string> highlighted_label{};
  ItemAction action = ItemAction::kOpenArticle;
  std::string file{};  // the article file, or the new background image
  std::string marker{};
  std::string picture{};
  bool operator==(const CatalogItem&) const = default;
};

struct CatalogMenu {
  int x = 0;      // the column of the box's left edge
  int width = 0;  // W: the cells between the box's sides
  std::string title{};
  std::vector<CatalogItem> items{};
  int bottom_row = 0;
  bool escape_reloads_background = false;
  bool operator==(const CatalogMenu&) const = default;
};

struct BarEntry {
  std::string text{};
  int column = 0;
  bool operator==(const BarEntry&) const = default;
};

struct Catalog {
  // What the issue is called where a name is shown beside its screen (the
  // page's title); the reader's screens never show it. Empty: no name.
  std::string name{};
  std::vector<BarEntry> bar{};       // one entry per menu, in the same order, then Quit
  std::vector<CatalogMenu> menus{};  // menus[k] is opened by bar[k]
  std::string title_image{};         // the background the reader starts with
  std::string banner{};              // printed by Quit
  bool operator==(const Catalog&) const = default;
};

// The catalog of Vorne #1.
const Catalog& vorne1_catalog();

inline const std::string& highlighted_label(const CatalogItem& item) {
  return item.highlighted_label ? *item.highlighted_label : item.label;
}

// A menu is named by its bar entry.
inline const std::string& menu_name(const Catalog& catalog, std::size_t menu) {
  return catalog.bar[menu].text;
}

}  // namespace content
