// The pull-down menus under the bar: one routine that draws and runs any menu
// of the catalog.
#pragma once

#include "content/catalog.h"

namespace app {

// Draws the box over the screen as it is, and runs the menu until Escape.
void SectionMenu(const content::CatalogMenu& menu);

}  // namespace app
