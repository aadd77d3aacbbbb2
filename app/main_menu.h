// The reader's outermost loop: the bar on row 2, one entry per menu of the
// catalog and Quit last.
#pragma once

#include "content/catalog.h"

namespace app {

// Shows the background and the bar; runs until Quit ends the program.
[[noreturn]] void MainMenu(const content::Catalog& catalog);

// The reader program's body: the screen cleared in text mode 0 at 80 x 25,
// the start values, then MainMenu on the catalog.
[[noreturn]] void ReaderBody(const content::Catalog& catalog);

// The whole reader program: ReaderBody between the console's start-up and
// its end sequence (console::run_program). Gives the exit status. A catalog
// of the issue's own names its files: where the reader was started is then
// no reason for one to be missing.
int run_reader_program(const content::Catalog& catalog, bool issues_own_catalog = false);

}  // namespace app
