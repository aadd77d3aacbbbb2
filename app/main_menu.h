// The reader's outermost loop: the bar on row 2, one entry per menu of the
// catalog and Quit last.
#pragma once

#include "content/catalog.h"

namespace app {

// Shows the background and the bar; runs until Quit ends the program.
[[noreturn]] void MainMenu(const content::Catalog& catalog);

// Start values, the console's text mode, then MainMenu on the catalog.
[[noreturn]] void RunReader(const content::Catalog& catalog);

// RunReader between the console's start-up and its end sequence; the exit
// status. A catalog of the issue's own names its files: where the reader
// was started is then no reason for one to be missing.
int run_reader(const content::Catalog& catalog, bool issues_own_catalog = false);

}  // namespace app
