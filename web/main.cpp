// vorne in a web page: the issue's files fetched from beside the page, then
// the reader as in a terminal, over the page's back end.
#include "app/main_menu.h"
#include "content/catalog.h"
#include "platform/browser_backend.h"
#include "web/issue_files.h"

int main() {
  web::fetch_issue_files();
  platform::install_browser_backend();
  return app::run_reader(content::vorne1_catalog());
}
