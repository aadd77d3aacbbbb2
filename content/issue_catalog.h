// The catalog an issue is read with: the catalog file in its directory, or
// the one of Vorne #1 when it has none.
#pragma once

#include <string>
#include <string_view>

#include "content/catalog_file.h"

namespace content {

// Looked up without regard to letter case, like the issue's data files.
inline constexpr std::string_view kCatalogFileName = "vorne.toml";

struct IssueCatalog {
  std::string file;  // the catalog file's name in the directory; empty for Vorne #1's
  CatalogReading reading;
};

// The catalog of the issue in the current directory.
IssueCatalog issue_catalog();

// "FILE:LINE:COLUMN: error: message", or "FILE: error: message" for the
// file as a whole.
std::string problem_text(std::string_view file, const CatalogProblem& problem);

}  // namespace content
