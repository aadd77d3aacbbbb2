#include "web/lit_choice.h"

#include <emscripten.h>

#include <cstdint>
#include <string_view>

#include "content/catalog_layout.h"
#include "platform/cp437.h"

namespace web {
namespace {

namespace layout = content::layout;

// The reader lights a bar entry or a menu item in white on light grey.
constexpr std::uint8_t kLitAttribute = 0x7F;

// The text in the lit colours from the cell on, as far as the row goes.
bool lit_at(const platform::DisplayMemory& memory, int row, int column, std::string_view text) {
  if (text.empty() || column < 1) return false;
  for (std::size_t k = 0; k < text.size() && column + static_cast<int>(k) <= layout::kScreenColumns;
       ++k) {
    const std::size_t at = platform::cell_offset(row, column + static_cast<int>(k));
    if (memory[at] != static_cast<std::uint8_t>(text[k]) || memory[at + 1] != kLitAttribute) {
      return false;
    }
  }
  return true;
}

const content::Catalog*& shown_catalog() {
  static const content::Catalog* catalog = nullptr;
  return catalog;
}

}  // namespace

std::optional<LitChoice> lit_choice(const platform::DisplayMemory& memory,
                                    const content::Catalog& catalog) {
  for (const content::CatalogMenu& menu : catalog.menus) {
    const int count = static_cast<int>(menu.items.size());
    for (int i = 1; i <= count; ++i) {
      const content::CatalogItem& item = menu.items[i - 1];
      if (lit_at(memory, layout::item_row(i), menu.x + layout::kLabelIndent,
                 content::highlighted_label(item))) {
        return LitChoice{item.label, i, count};
      }
    }
  }
  const int count = static_cast<int>(catalog.bar.size());
  for (int k = 1; k <= count; ++k) {
    const content::BarEntry& entry = catalog.bar[k - 1];
    if (lit_at(memory, layout::kBarRow, entry.column, entry.text)) {
      return LitChoice{entry.text, k, count};
    }
  }
  return std::nullopt;
}

void show_lit_choices_of(const content::Catalog& catalog) {
  shown_catalog() = &catalog;
}

}  // namespace web

// What the screen shows lit now, for the host: its position, the count and
// the label (UTF-8), a line each; empty when nothing is lit.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorne_lit_choice() {
  static std::string answer;
  answer.clear();
  if (const content::Catalog* catalog = web::shown_catalog()) {
    if (const auto lit = web::lit_choice(platform::video_for_display().memory, *catalog)) {
      answer = std::to_string(lit->position) + '\n' + std::to_string(lit->count) + '\n' +
               platform::cp437::text_to_utf8(lit->label);
    }
  }
  return answer.c_str();
}
