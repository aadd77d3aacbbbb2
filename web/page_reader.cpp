#include "web/page_reader.h"

#include <emscripten.h>

#include "app/main_menu.h"
#include "console/clicks.h"
#include "platform/browser/browser_backend.h"
#include "platform/cp437.h"
#include "web/issue_files.h"
#include "web/lit_choice.h"

// The issue's name (UTF-8), for the page's title; empty when it has none.
EM_JS(void, host_issue_named, (const char* name), { Module.host.issueNamed(UTF8ToString(name)); });

namespace web {

int run_page_reader(const content::Catalog& catalog) {
  host_issue_named(platform::cp437::text_to_utf8(catalog.name).c_str());
  show_lit_choices_of(catalog);
  fetch_issue_files(catalog);
  platform::install_browser_backend();
  return app::run_reader_program(catalog);
}

}  // namespace web

// Whether a click on the cell would act on what it shows (a bar entry, a menu
// item), for the pointer's shape: a hand there, else an arrow.
extern "C" EMSCRIPTEN_KEEPALIVE bool vorne_click_on_target(int row, int column) {
  const auto meaning = console::click_meaning_now({row, column});
  return meaning && meaning->on_target;
}
