// The reader's outermost loop: the bar of six entries on row 2.
#pragma once

namespace app {

// Shows the background and the bar; runs until Quit ends the program.
[[noreturn]] void MainMenu();

// Start values, the console's text mode, then MainMenu.
[[noreturn]] void RunReader();

}  // namespace app
