// A catalog file that cannot be used, told on the page's screen: where a
// terminal shows what the reader writes on standard error before it has
// touched the screen, the page has only its screen.
#pragma once

#include <string_view>

namespace web {

// Shows the lines (UTF-8, each ended by a line feed) as the console writes
// them, in light grey on black from the top row, then ends the page's run.
void show_catalog_problems(std::string_view lines);

}  // namespace web
