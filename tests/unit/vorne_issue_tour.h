// A tour of the reader's menus, headless: the keys that open each item of the
// catalog from the title screen, as a reader would press them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "app/issue_catalog.h"
#include "reader_run.h"

namespace issue_tour {

using reader_run::KeyWord;

// The bar entries that open menus, in bar order, from the catalog.
inline std::vector<std::string_view> menus() {
  std::vector<std::string_view> names;
  for (const app::CatalogItem& item : app::catalog_items()) {
    if (std::find(names.begin(), names.end(), item.menu) == names.end()) {
      names.push_back(item.menu);
    }
  }
  return names;
}

// The keys that open the menu of item `index` and move to its place, `beyond`
// places further down (the menu stops at its last item).
inline std::vector<KeyWord> keys_to_item(std::size_t index, int beyond = 0) {
  const auto items = app::catalog_items();
  const std::vector<std::string_view> names = menus();
  const std::string_view menu = items[index].menu;
  const auto bar_place = std::find(names.begin(), names.end(), menu) - names.begin();
  std::size_t place = 0;
  for (std::size_t k = 0; k < index; ++k) {
    if (items[k].menu == menu) ++place;
  }
  std::vector<KeyWord> keys(static_cast<std::size_t>(bar_place), reader_run::kRight);
  keys.push_back(reader_run::kEnter);
  keys.insert(keys.end(), place + beyond, reader_run::kDown);
  return keys;
}

// The keys that choose item `index`.
inline std::vector<KeyWord> keys_to_open(std::size_t index, int beyond = 0) {
  std::vector<KeyWord> keys = keys_to_item(index, beyond);
  keys.push_back(reader_run::kEnter);
  return keys;
}

// The last item of each menu.
inline std::vector<std::size_t> last_items() {
  const auto items = app::catalog_items();
  std::vector<std::size_t> last;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k + 1 == items.size() || items[k + 1].menu != items[k].menu) last.push_back(k);
  }
  return last;
}

}  // namespace issue_tour
