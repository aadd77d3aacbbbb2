#include "app/click_keys.h"

#include <cstdlib>
#include <optional>

#include "app/viewer_frame.h"
#include "content/catalog_layout.h"
#include "platform/pc_key_names.h"

namespace app {
namespace {

namespace key_word = platform::key_word;
namespace layout = content::layout;

using Keys = std::vector<platform::KeyWord>;

// From choice `from` to `to` a step at a time, then Enter.
Keys move_then_enter(int from, int to, platform::KeyWord back, platform::KeyWord on) {
  Keys keys(static_cast<std::size_t>(std::abs(to - from)), to < from ? back : on);
  keys.push_back(key_word::kEnter);
  return keys;
}

// The viewer's window is rows 4-21: rows 4-12 are its upper half, 13-21 its
// lower half, and the rows of the frame go with the half they are beside.
constexpr int kLowerHalfFirstRow = 13;

}  // namespace

// Entry k with entry c lit: Right k - c times (or Left c - k times), then
// Enter, which opens its menu, or ends the reader on Quit.
console::ClickKeys bar_click(const content::Catalog& catalog, int choice, platform::Click click) {
  const std::optional<int> entry = layout::bar_entry_at(catalog, click.row, click.column);
  if (!entry) return {};
  return {move_then_enter(choice, *entry, key_word::kLeft, key_word::kRight), true};
}

// Item i with item c lit: Down i - c times (or Up c - i times), then Enter.
// Outside the box: Esc. Elsewhere in the box (its title, edges, blank
// rows): nothing.
console::ClickKeys menu_click(const content::CatalogMenu& menu, int choice, platform::Click click) {
  if (const std::optional<int> item = layout::item_at(menu, click.row, click.column)) {
    return {move_then_enter(choice, *item, key_word::kUp, key_word::kDown), true};
  }
  if (layout::in_box(menu, click.row, click.column)) return {};
  return {{key_word::kEscape}, false};
}

// PgUp, PgDn, or Esc on the key help's "[ESC] To Exit".
console::ClickKeys viewer_click(platform::Click click) {
  if (on_exit_help(click.row, click.column)) return {{key_word::kEscape}, true};
  return {{click.row < kLowerHalfFirstRow ? key_word::kPageUp : key_word::kPageDown}, false};
}

// Enter.
console::ClickKeys picture_click(platform::Click) {
  return {{key_word::kEnter}, false};
}

}  // namespace app
