// The catalogs the tour goes through: Vorne #1's tables of contents, and
// catalog files with the places they leave out worked out by the rules the
// bar and the boxes are drawn by.
#include <toml++/toml.h>

#include <algorithm>
#include <stdexcept>

#include "e2e/cp437_reference.h"
#include "e2e/tour_expectations.h"

namespace tour {
namespace {

constexpr int kNarrowBox = 18;
constexpr int kWideBox = 20;

MenuItem article(std::string label, std::string file, std::string marker) {
  return {label, label, ItemAction::kOpenArticle, std::move(file), std::move(marker), {}};
}

MenuItem background(std::string label, std::string image) {
  return {label, label, ItemAction::kSetBackground, std::move(image), {}, {}};
}

Catalog make_vorne1() {
  Catalog catalog;
  catalog.bar = {{"Introduction", 6}, {"Articles", 23},    {"Pinion", 36},
                 {"Art", 47},         {"Member List", 56}, {"Quit", 72}};
  catalog.menus = {
      {"Introduction",
       1,
       2,
       kNarrowBox,
       "   Introduction   ",
       {
           article("Intro To Vorne", "vrnintro.dat", "Begin1"),
           article("Warning!", "vrnintro.dat", "Begin2"),
           article("Intro to the 418", "vrnintro.dat", "Begin3"),
           {"Zendar's Greets", "Zendar's Greats", ItemAction::kOpenArticle, "vrnintro.dat",
            "Begin4", ""},
           article("Polvex's Greets", "vrnintro.dat", "Begin5"),
           article("Programmers Note", "vrnintro.dat", "Begin6"),
       },
       11},
      {"Articles",
       2,
       15,
       kWideBox,
       "      Articles      ",
       {
           article("History Of Quar", "vrnartcl.dat", "Begin1"),
           article("Buisness As Usual", "vrnartcl.dat", "Begin2"),
           article("The 6o4 Art Scene", "vrn604sc.dat", "Begin1"),
           article("The 418 Art Scene", "vrnartcl.dat", "Begin3"),
           article("An Outsiders View", "vrnartcl.dat", "Begin4"),
           {"Thanksgiving Story", "Thanksgiving Story", ItemAction::kShowPictureThenArticle,
            "vrnartcl.dat", "Begin5", "vrn-trky.dat"},
       },
       11},
      {"Pinion",
       3,
       28,
       kNarrowBox,
       "      Pinion      ",
       {
           article("Pinion #1", "Vornepin.dat", "Begin1"),
           article("Pinion #2", "Vornepin.dat", "Begin2"),
           article("Pinion #3", "Vornepin.dat", "Begin3"),
           article("Pinion #4", "Vornepin.dat", "Begin4"),
       },
       9},
      {"Art",
       4,
       38,
       kNarrowBox,
       "       Art        ",
       {
           background("Vorne Logo - RX", "vorne1.dat"),
           background("Vorne Logo - DN", "Vorne2.dat"),
           background("Vorne Logo - GL", "Vorne3.dat"),
       },
       9},
      {"Member List",
       5,
       52,
       kNarrowBox,
       "   Member List    ",
       {
           article("Member List 10/94", "vornemem.dat", "Begin1"),
           article("Quar Sites 10/94", "vornemem.dat", "Begin2"),
       },
       7},
  };
  catalog.title_image = "vorne1.dat";
  catalog.banner = "Thanks for reading Vorne #1. See you soon!";
  return catalog;
}

// What a catalog file may leave out, as the rules put it: bar entries five
// cells apart from column 6, boxes two cells wider than their longest label
// and never narrower than 18, the title centred with its text over the bar
// entry's as far as the screen allows, one blank row under the items.
constexpr int kFirstBarColumn = 6;
constexpr int kBarGap = 5;
constexpr int kNarrowestDefault = 18;
constexpr int kScreenColumns = 80;
constexpr int kBoxFrameCells = 4;  // the two side pieces
constexpr int kSidePiece = 2;

int last_column(const BarEntry& entry) {
  return entry.column + static_cast<int>(entry.text.size()) - 1;
}

// The code page 437 bytes of a UTF-8 text.
std::string cp437_bytes(std::string_view utf8) {
  namespace reference = cp437_reference;
  constexpr int kFirstGlyph = 0x20;
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = reference::detail::decode_utf8(utf8, at);
    const auto found = std::find(reference::detail::kGlyphs.begin() + kFirstGlyph,
                                 reference::detail::kGlyphs.end(), c);
    if (found == reference::detail::kGlyphs.end()) {
      throw std::runtime_error("no code page 437 glyph");
    }
    bytes += static_cast<char>(found - reference::detail::kGlyphs.begin());
  }
  return bytes;
}

std::string text_of(const toml::table& table, std::string_view key, std::string fallback = {}) {
  const std::optional<std::string> text = table[key].value<std::string>();
  return text ? cp437_bytes(*text) : fallback;
}

std::optional<int> number_of(const toml::table& table, std::string_view key) {
  return table[key].value<int>();
}

std::string centred(const std::string& text, int width) {
  const int room = width - static_cast<int>(text.size());
  if (room <= 0) return text;
  std::string cells(static_cast<std::size_t>(room / 2), ' ');
  cells += text;
  cells.resize(static_cast<std::size_t>(width), ' ');
  return cells;
}

MenuItem item_from(const toml::table& table) {
  MenuItem item;
  item.label = text_of(table, "label");
  item.highlighted_label = text_of(table, "highlighted_label", item.label);
  if (table.contains("background")) {
    item.action = ItemAction::kSetBackground;
    item.file = text_of(table, "background");
    return item;
  }
  item.action =
      table.contains("picture") ? ItemAction::kShowPictureThenArticle : ItemAction::kOpenArticle;
  item.file = text_of(table, "article");
  item.marker = text_of(table, "marker");
  item.picture = text_of(table, "picture");
  return item;
}

}  // namespace

const Catalog& vorne1_catalog() {
  static const Catalog catalog = make_vorne1();
  return catalog;
}

Catalog catalog_from_file(const std::filesystem::path& file) {
  const toml::table document = toml::parse_file(file.string());
  Catalog catalog;
  catalog.title_image = text_of(document, "title_image");
  catalog.banner = text_of(document, "banner");
  std::vector<const toml::table*> menus;
  if (const toml::array* listed = document["menu"].as_array()) {
    for (const toml::node& menu : *listed) menus.push_back(menu.as_table());
  }
  const auto place = [&](std::string text, std::optional<int> column) {
    const int after =
        catalog.bar.empty() ? kFirstBarColumn - 1 - kBarGap : last_column(catalog.bar.back());
    catalog.bar.push_back({std::move(text), column.value_or(after + 1 + kBarGap)});
  };
  for (const toml::table* menu : menus) {
    place(text_of(*menu, "name"), number_of(*menu, "column"));
  }
  place(text_of(document, "quit", "Quit"), number_of(document, "quit_column"));

  for (std::size_t k = 0; k < menus.size(); ++k) {
    const toml::table& table = *menus[k];
    SectionMenu menu;
    menu.name = catalog.bar[k].text;
    menu.bar_entry = static_cast<int>(k) + 1;
    if (const toml::array* items = table["item"].as_array()) {
      for (const toml::node& item : *items) menu.items.push_back(item_from(*item.as_table()));
    }
    const std::string title = text_of(table, "title", menu.name);
    int widest = std::max(kNarrowestDefault, static_cast<int>(title.size()));
    for (const MenuItem& item : menu.items) {
      widest = std::max({widest, static_cast<int>(item.label.size()) + 2,
                         static_cast<int>(item.highlighted_label.size()) + 2});
    }
    menu.width = number_of(table, "width").value_or(widest);
    menu.title = centred(title, menu.width);
    const int lead = static_cast<int>(menu.title.find_first_not_of(' '));
    const int under_entry = catalog.bar[k].column - kSidePiece - lead;
    menu.x =
        number_of(table, "box_column")
            .value_or(std::clamp(under_entry, 1, kScreenColumns - menu.width - kBoxFrameCells + 1));
    menu.bottom_row =
        number_of(table, "bottom_row").value_or(3 + static_cast<int>(menu.items.size()) + 2);
    catalog.menus.push_back(std::move(menu));
  }
  return catalog;
}

}  // namespace tour
