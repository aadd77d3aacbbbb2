// vorne in a web page, for an issue with its own catalog file: the catalog
// read as the reader reads it, its problems shown on the screen in place of
// the reader, which then does not start.
#include <sstream>

#include "app/reader_catalog.h"
#include "web/catalog_problems.h"
#include "web/issue_files.h"
#include "web/page_reader.h"

int main() {
  web::fetch_catalog_file();
  std::ostringstream problems;
  const std::optional<app::ReaderCatalog> catalog =
      app::reader_catalog(problems, web::issue_directory());
  if (!catalog) {
    web::show_catalog_problems(problems.str());
    return app::kCatalogErrorStatus;
  }
  return web::run_page_reader(catalog->catalog);
}
