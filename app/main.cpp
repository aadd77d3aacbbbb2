// vorne: the reader for one issue of the Vorne e-zine, started in the
// directory that holds the data files.
#include <iostream>
#include <optional>

#include "app/main_menu.h"
#include "app/reader_catalog.h"
#include "platform/terminal_backend.h"

int main() {
  const std::optional<content::Catalog> catalog = app::reader_catalog(std::cerr);
  if (!catalog) return app::kCatalogErrorStatus;
  platform::install_terminal_backend();
  return app::run_reader(*catalog);
}
