// The catalog the reader would read an issue directory with, found there as
// the reader finds it, for the tools that work on the issue.
#pragma once

#include <string>

#include "content/issue_catalog.h"

namespace vorne_issue {

struct CatalogInUse {
  content::IssueCatalog issue;
  std::string shown;  // the catalog file as messages name it; empty for Vorne #1's
};

// Throws ToolError when the directory cannot be entered.
CatalogInUse catalog_in_use(const std::string& directory);

// The catalog, or CatalogUnusable with its problems.
const content::Catalog& usable_catalog(const CatalogInUse& catalog);

// How messages name a file of the issue: after the directory as given.
std::string shown_in(const std::string& directory, const std::string& file);

}  // namespace vorne_issue
