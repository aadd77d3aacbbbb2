// A catalog written out as a catalog file that reads back as the same
// catalog, stating only what differs from what a file may leave out.
#pragma once

#include <string>

#include "content/catalog.h"

namespace vorne_issue {

std::string catalog_file_text(const content::Catalog& catalog);

// The comment a written catalog file starts with: what it is, what may be
// left out and what an item can do.
std::string catalog_file_heading();

}  // namespace vorne_issue
