// The reader in a page: the files fetched, then the reader over the
// page's back end, as in a terminal.
#pragma once

#include "content/catalog.h"

namespace web {

// The exit status.
int run_page_reader(const content::Catalog& catalog);

}  // namespace web
