#include "app/section_menu.h"

#include <string>

#include "app/click_keys.h"
#include "app/reader_state.h"
#include "app/show_article.h"
#include "console/clicks.h"
#include "console/keyboard.h"
#include "console/text_screen.h"
#include "content/catalog_layout.h"
#include "content/screen_image.h"
#include "platform/pc_colours.h"

namespace app {
namespace {

using content::layout::item_row;
using content::layout::kBoxTitleRow;
using content::layout::kBoxTopRow;
using content::layout::kLabelIndent;

using namespace platform::pc_colour;

// An item's row inside the box: a space, the label, then spaces to W cells.
std::string box_label(const content::CatalogItem& item, int width) {
  std::string text = ' ' + item.label;
  const auto cells = static_cast<std::size_t>(width);
  if (text.size() < cells) text.resize(cells, ' ');
  return text;
}

// The text inside the box on a row: the title, an item's box label, or blank.
std::string cell_text(const content::CatalogMenu& menu, int row) {
  if (row == kBoxTitleRow) return menu.title;
  const int item = row - item_row(0);
  if (item >= 1 && item <= static_cast<int>(menu.items.size())) {
    return box_label(menu.items[item - 1], menu.width);
  }
  return std::string(menu.width, ' ');
}

void draw_box(const content::CatalogMenu& menu) {
  const std::string top = ' ' + std::string(menu.width + 2, '\xDC') + ' ';
  const std::string bottom = ' ' + std::string(menu.width + 2, '\xDF') + ' ';
  console::set_color(kDarkGrey, kBlack);
  console::locate(kBoxTopRow, menu.x);
  console::print_line(top);
  for (int row = kBoxTitleRow; row < menu.bottom_row; ++row) {
    console::locate(row, menu.x);
    console::print_text(" \xDB");
    console::set_color(kBlack, kLightGrey);
    console::print_text(cell_text(menu, row));
    console::set_color(kDarkGrey, kBlack);
    console::print_line("\xDB ");
  }
  console::locate(menu.bottom_row, menu.x);
  console::print_line(bottom);
}

void draw_labels(const content::CatalogMenu& menu, int choice) {
  console::set_color(kBlack, kLightGrey);
  for (int i = 1; i <= static_cast<int>(menu.items.size()); ++i) {
    console::locate(item_row(i), menu.x + kLabelIndent);
    console::print_line(menu.items[i - 1].label);
  }
  console::set_color(kWhite, kLightGrey);
  console::locate(item_row(choice), menu.x + kLabelIndent);
  console::print_line(content::highlighted_label(menu.items[choice - 1]));
}

void load_background() {
  content::load_screen_image(reader_state().background_file);
}

void wait_for_any_key() {
  while (console::poll_key_or_click(picture_click).empty()) {
  }
}

void carry_out(const content::CatalogItem& item) {
  ReaderState& reader = reader_state();
  switch (item.action) {
    case content::ItemAction::kOpenArticle:
      reader.article_file = item.file;
      reader.article_marker = item.marker;
      ShowArticle();
      break;
    case content::ItemAction::kShowPictureThenArticle:
      reader.article_file = item.file;
      reader.article_marker = item.marker;
      console::clear_screen();
      content::load_screen_image(item.picture);
      wait_for_any_key();
      ShowArticle();
      break;
    case content::ItemAction::kSetBackground:
      reader.background_file = item.file;
      break;
  }
}

}  // namespace

void SectionMenu(const content::CatalogMenu& menu) {
  const int last = static_cast<int>(menu.items.size());
  int choice = 1;
  const console::ClickMeaning click = [&](platform::Click at) {
    return menu_click(menu, choice, at);
  };
  for (;;) {
    draw_box(menu);
    draw_labels(menu, choice);
    for (bool reload = false; !reload;) {
      const console::KeyString key = console::poll_key_or_click(click);
      if (key == console::key::kUp) {
        if (--choice == 0) choice = 1;
        draw_labels(menu, choice);
      } else if (key == console::key::kDown) {
        if (++choice == last + 1) choice = last;
        draw_labels(menu, choice);
      } else if (key == console::key::kEnter) {
        carry_out(menu.items[choice - 1]);
        load_background();
        reload = true;
      } else if (key == console::key::kEscape) {
        if (menu.escape_reloads_background) load_background();
        return;
      }
    }
  }
}

}  // namespace app
