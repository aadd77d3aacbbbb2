// vorne: the reader for one issue of the Vorne e-zine, started in the
// directory that holds the data files.
#include "app/main_menu.h"
#include "console/program.h"
#include "platform/standard_handles.h"
#include "platform/terminal_backend.h"

int main() {
  platform::open_missing_standard_handles();
  platform::install_terminal_backend();
  return console::run_program(app::RunReader);
}
