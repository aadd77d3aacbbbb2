#include "web/page_reader.h"

#include "app/main_menu.h"
#include "platform/browser/browser_backend.h"
#include "web/issue_files.h"

namespace web {

int run_page_reader(const content::Catalog& catalog) {
  fetch_issue_files(catalog);
  platform::install_browser_backend();
  return app::run_reader_program(catalog);
}

}  // namespace web
