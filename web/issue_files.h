// The issue's files in a page: fetched by the host script from the issue's
// directory beside the page into the page's files before the reader opens
// them.
#pragma once

#include <string>

#include "content/catalog.h"

namespace web {

// Every file the catalog names, each once, the title image first; a file
// the server does not have is left out, and the reader reports it when it
// opens it. Returns with the title image in; the page holds keys back until
// the other files are in as well.
void fetch_issue_files(const content::Catalog& catalog);

// The issue's catalog file, when the server has one, among the page's files.
void fetch_catalog_file();

// The issue's directory as the page's address names it, such as "issue/".
std::string issue_directory();

}  // namespace web
