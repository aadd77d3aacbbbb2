// What the screen shows lit of a catalog's menus, as an eye finds it: the
// highlighted item of an open menu, else the highlighted bar entry. The
// page tells it to screen readers, for whom the highlight is only a colour.
#pragma once

#include <optional>
#include <string>

#include "content/catalog.h"
#include "platform/video.h"

namespace web {

struct LitChoice {
  std::string label;  // in the PC's character set
  int position = 0;   // from 1
  int count = 0;      // of the menu's items, or of the bar's entries
};

std::optional<LitChoice> lit_choice(const platform::DisplayMemory& memory,
                                    const content::Catalog& catalog);

// The catalog whose menus the page's screen shows, for vorne_lit_choice.
void show_lit_choices_of(const content::Catalog& catalog);

}  // namespace web
