// vorne in a web page, for an issue without a catalog file: Vorne #1's
// menus over the files fetched from beside the page.
#include "content/catalog.h"
#include "web/page_reader.h"

int main() {
  return web::run_page_reader(content::vorne1_catalog());
}
