// vorne: the reader for one issue of the Vorne e-zine, started in the
// directory that holds the data files.
#include "app/main_menu.h"
#include "console/program.h"
#include "platform/terminal_backend.h"

int main() {
  platform::install_terminal_backend();
  return console::run_program(app::RunReader);
}
