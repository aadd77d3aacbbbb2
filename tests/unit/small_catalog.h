// A catalog other than the issue's own, to see the reader build its bar and
// menus from whatever catalog it is given.
#pragma once

#include "app/main_menu.h"
#include "content/catalog.h"

namespace small_catalog {

using content::ItemAction;

inline const content::Catalog& catalog() {
  static const content::Catalog small{
      .bar = {{"Alpha", 4}, {"Beta", 30}, {"Quit", 60}},
      .menus =
          {
              {.x = 3,
               .width = 12,
               .title = " Alpha Menu ",
               .items =
                   {{.label = "Eleven Char",  // fills W with its leading space
                     .highlighted_label = "ELEVEN CHAR",
                     .file = "vrnintro.dat",
                     .marker = "Begin3"},
                    {.label = "Short", .action = ItemAction::kSetBackground, .file = "Vorne2.dat"}},
               .bottom_row = 8},
              {.x = 28,
               .width = 14,
               .title = "     Beta     ",
               .items = {{.label = "Two", .file = "vrnintro.dat", .marker = "Begin2"},
                         {.label = "Last", .file = "vrnintro.dat", .marker = "Begin1"}},
               .bottom_row = 7,
               .escape_reloads_background = true},
          },
      .title_image = "Vorne3.dat",
      .banner = "So long.",
  };
  return small;
}

// The reader's body on the small catalog.
inline void reader_body() {
  app::ReaderBody(catalog());
}

}  // namespace small_catalog
