// The checks of a catalog the reader can use: what it would show otherwise
// than meant, each at the place of the catalog file that states it.
#pragma once

#include <string>

#include "content/catalog.h"
#include "content/catalog_file.h"
#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

// Labels and titles against their boxes, and highlighted labels against
// their labels. `shown` names the catalog file.
Diagnostics check_catalog(const content::Catalog& catalog, const content::CatalogPlaces& places,
                          const std::string& shown);

}  // namespace vorne_issue
