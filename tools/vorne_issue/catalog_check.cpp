#include "tools/vorne_issue/catalog_check.h"

#include <algorithm>

#include "content/catalog_layout.h"
#include "platform/cp437.h"
#include "tools/vorne_issue/issue_files.h"

namespace vorne_issue {
namespace {

namespace layout = content::layout;

// A text or a name of the catalog, in the PC's character set.
std::string in_quotes(std::string_view cp437) {
  return "\"" + platform::cp437::text_to_utf8(cp437) + "\"";
}

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

class CatalogChecker {
 public:
  CatalogChecker(const content::Catalog& catalog, const content::CatalogPlaces& places,
                 const std::string& shown)
      : catalog_(catalog), places_(places), shown_(shown) {}

  Diagnostics run() {
    if (places_.name.line > 0 && catalog_.name.empty()) {
      warn(places_.name,
           "the name is empty: the web page then names the issue by its folder; give the "
           "issue a name or leave the key out");
    }
    for (std::size_t m = 0; m < catalog_.menus.size(); ++m) check_menu(m);
    return std::move(diagnostics_);
  }

 private:
  void warn(content::SourcePlace place, std::string message) {
    diagnostics_.push_back(
        {shown_, place.line, Severity::kWarning, std::move(message), place.column});
  }

  content::MenuPlaces menu_places(std::size_t m) const {
    return m < places_.menus.size() ? places_.menus[m] : content::MenuPlaces{};
  }

  void check_menu(std::size_t m) {
    const content::CatalogMenu& menu = catalog_.menus[m];
    const content::MenuPlaces places = menu_places(m);
    const std::string box = "the box of " + in_quotes(content::menu_name(catalog_, m));
    const std::size_t width = static_cast<std::size_t>(menu.width);
    if (menu.title.size() > width) {
      warn(places.title.line > 0 ? places.title : places.name,
           "the title is " + characters(menu.title.size()) + "; " + box + " is " +
               std::to_string(menu.width) + " wide: it runs over the right side; width = " +
               std::to_string(menu.title.size()) + " fits it");
    }
    for (std::size_t k = 0; k < menu.items.size(); ++k) {
      const content::CatalogItem& item = menu.items[k];
      const content::ItemPlaces at =
          k < places.items.size() ? places.items[k] : content::ItemPlaces{};
      const std::string& lit = content::highlighted_label(item);
      check_fits(item.label, at.label, "label", box, menu.width);
      if (item.highlighted_label) {
        check_fits(lit, at.highlighted_label, "highlighted label", box, menu.width);
      }
      if (item.highlighted_label && lit.size() != item.label.size()) {
        warn(at.highlighted_label, highlight_mismatch(item.label, lit));
      }
    }
  }

  void check_fits(const std::string& text, content::SourcePlace place, std::string_view what,
                  const std::string& box, int width) {
    const auto room = static_cast<std::size_t>(layout::label_room(width));
    if (text.size() <= room) return;
    warn(place, "the " + std::string(what) + " is " + characters(text.size()) + "; " + box +
                    " (width " + std::to_string(width) + ") holds " + characters(room) +
                    " after the space before it: it runs over the right side; width = " +
                    std::to_string(text.size() + 2) + " fits it");
  }

  static std::string highlight_mismatch(const std::string& label, const std::string& lit) {
    const std::string sizes = "the highlighted label is " + characters(lit.size()) +
                              ", the label " + characters(label.size()) + ": ";
    if (lit.size() < label.size()) {
      return sizes + "while the item is highlighted, the last " +
             characters(label.size() - lit.size()) + " of the label show unlit";
    }
    return sizes + "when the highlight moves on, the last " +
           characters(lit.size() - label.size()) + " of the highlighted label stay lit";
  }

  const content::Catalog& catalog_;
  const content::CatalogPlaces& places_;
  std::string shown_;
  Diagnostics diagnostics_;
};

}  // namespace

Diagnostics check_catalog(const content::Catalog& catalog, const content::CatalogPlaces& places,
                          const std::string& shown) {
  return CatalogChecker(catalog, places, shown).run();
}

}  // namespace vorne_issue
