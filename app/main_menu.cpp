#include "app/main_menu.h"

#include "app/click_keys.h"
#include "app/reader_state.h"
#include "app/section_menu.h"
#include "console/clicks.h"
#include "console/keyboard.h"
#include "console/program.h"
#include "console/text_screen.h"
#include "content/catalog_layout.h"
#include "content/screen_image.h"
#include "platform/pc_colours.h"

namespace app {
namespace {

using content::layout::kBarRow;

// Why Vorne #1's files may be missing: the reader is in another directory.
constexpr std::string_view kWhereToStart =
    "start vorne in an issue's directory, or give it as an argument";

using namespace platform::pc_colour;

void draw_bar(const content::Catalog& catalog) {
  console::set_color(kBlack, kLightGrey);
  for (const content::BarEntry& entry : catalog.bar) {
    console::locate(kBarRow, entry.column);
    console::print_line(entry.text);
  }
  console::set_color(kWhite);
  const content::BarEntry& chosen = catalog.bar[reader_state().main_choice - 1];
  console::locate(kBarRow, chosen.column);
  console::print_line(chosen.text);
}

[[noreturn]] void quit(const content::Catalog& catalog) {
  console::set_color(kWhite, kBlack);
  console::clear_screen();
  console::print_line(catalog.banner);
  console::end_program();
}

}  // namespace

void MainMenu(const content::Catalog& catalog) {
  ReaderState& reader = reader_state();
  const int quit_entry = static_cast<int>(catalog.bar.size());
  const console::ClickMeaning click = [&](platform::Click at) {
    return bar_click(catalog, reader.main_choice, at);
  };
  for (;;) {
    content::load_screen_image(reader.background_file);
    draw_bar(catalog);
    for (bool dispatched = false; !dispatched;) {
      const console::KeyString key = console::poll_key_or_click(click);
      if (key == console::key::kLeft) {
        if (--reader.main_choice == 0) reader.main_choice = 1;
        draw_bar(catalog);
      } else if (key == console::key::kRight) {
        if (++reader.main_choice == quit_entry + 1) reader.main_choice = quit_entry;
        draw_bar(catalog);
      } else if (key == console::key::kEnter) {
        if (reader.main_choice == quit_entry) quit(catalog);
        SectionMenu(catalog.menus[reader.main_choice - 1]);
        dispatched = true;
      }
    }
  }
}

void ReaderBody(const content::Catalog& catalog) {
  console::clear_screen();
  console::set_text_mode(0);
  console::set_size(80, 25);
  set_start_values(reader_state(), catalog);
  MainMenu(catalog);
}

int run_reader_program(const content::Catalog& catalog, bool issues_own_catalog) {
  return console::run_program([&catalog] { ReaderBody(catalog); },
                              issues_own_catalog ? "" : kWhereToStart);
}

}  // namespace app
