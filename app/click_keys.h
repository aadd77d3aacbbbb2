// What a click means on each of the reader's screens, as the keys that do
// the same there: the screens that follow are those of the keys.
#pragma once

#include "console/clicks.h"
#include "content/catalog.h"
#include "platform/pointer_click.h"

namespace app {

// The bar, entry `choice` lit: a click on entry k opens it.
console::ClickKeys bar_click(const content::Catalog& catalog, int choice, platform::Click click);
// An open menu, item `choice` lit: a click on item i carries it out, one
// outside the box goes back.
console::ClickKeys menu_click(const content::CatalogMenu& menu, int choice, platform::Click click);
// The viewer: a click on the upper half goes a page up, on the lower half a
// page down, on "[ESC] To Exit" back to the menu.
console::ClickKeys viewer_click(platform::Click click);
// A picture waiting for any key: a click anywhere is a key.
console::ClickKeys picture_click(platform::Click click);

}  // namespace app
