// The catalog the reader runs on, taken before the screen is touched.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "content/catalog.h"

namespace app {

// The exit status when the catalog file cannot be used.
inline constexpr int kCatalogErrorStatus = 2;

struct ReaderCatalog {
  content::Catalog catalog;
  bool own_file = false;  // read from the catalog file, not Vorne #1's
};

// The catalog of the issue in the current directory; none when its catalog
// file cannot be used, each problem written to err, its file named after
// `directory` (the directory as the user gave it, or empty).
std::optional<ReaderCatalog> reader_catalog(std::ostream& err, std::string_view directory);

}  // namespace app
