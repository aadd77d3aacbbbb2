// A tour of the reader's menus, headless: the keys that open each item of the
// catalog from the title screen, as a reader would press them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "content/catalog.h"
#include "reader_run.h"

namespace issue_tour {

using reader_run::KeyWord;

// One item of the catalog and where it stands.
struct Stop {
  std::string_view menu;  // its bar entry
  std::size_t bar_place;  // from 0, in bar order
  std::size_t place;      // from 0, in its menu
  const content::CatalogItem* item;
};

// Every item of every menu, menu by menu in bar order, each menu's items from the top.
inline std::vector<Stop> stops(const content::Catalog& catalog = content::vorne1_catalog()) {
  std::vector<Stop> all;
  for (std::size_t menu = 0; menu < catalog.menus.size(); ++menu) {
    const auto& items = catalog.menus[menu].items;
    for (std::size_t place = 0; place < items.size(); ++place) {
      all.push_back({content::menu_name(catalog, menu), menu, place, &items[place]});
    }
  }
  return all;
}

// The keys that open the menu of stop `index` and move to its place, `beyond`
// places further down (the menu stops at its last item).
inline std::vector<KeyWord> keys_to_item(
    std::size_t index, int beyond = 0,
    const content::Catalog& catalog = content::vorne1_catalog()) {
  const Stop stop = stops(catalog)[index];
  std::vector<KeyWord> keys(stop.bar_place, reader_run::kRight);
  keys.push_back(reader_run::kEnter);
  keys.insert(keys.end(), stop.place + beyond, reader_run::kDown);
  return keys;
}

// The keys that choose stop `index`.
inline std::vector<KeyWord> keys_to_open(
    std::size_t index, int beyond = 0,
    const content::Catalog& catalog = content::vorne1_catalog()) {
  std::vector<KeyWord> keys = keys_to_item(index, beyond, catalog);
  keys.push_back(reader_run::kEnter);
  return keys;
}

// The stop of the last item of each menu.
inline std::vector<std::size_t> last_items() {
  const std::vector<Stop> all = stops();
  std::vector<std::size_t> last;
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (k + 1 == all.size() || all[k + 1].bar_place != all[k].bar_place) last.push_back(k);
  }
  return last;
}

}  // namespace issue_tour
