#include "app/main_menu.h"

#include <string_view>

#include "app/reader_state.h"
#include "app/section_menus.h"
#include "console/keyboard.h"
#include "console/program.h"
#include "console/text_screen.h"
#include "content/screen_image.h"

namespace app {
namespace {

constexpr int kBarRow = 2;
constexpr int kQuitEntry = 6;
constexpr std::string_view kBanner = "Thanks for reading Vorne #1. See you soon!";

enum Colour { kBlack = 0, kLightGrey = 7, kWhite = 15 };

struct BarEntry {
  std::string_view text;
  int column;
  void (*opens)();  // nothing for Quit
};

constexpr BarEntry kBar[] = {
    {"Introduction", 6, IntroductionMenu},
    {"Articles", 23, ArticlesMenu},
    {"Pinion", 36, PinionMenu},
    {"Art", 47, ArtMenu},
    {"Member List", 56, MemberListMenu},
    {"Quit", 72, nullptr},
};

void draw_bar() {
  console::set_color(kBlack, kLightGrey);
  for (const BarEntry& entry : kBar) {
    console::locate(kBarRow, entry.column);
    console::print_line(entry.text);
  }
  console::set_color(kWhite);
  const BarEntry& chosen = kBar[reader_state().main_choice - 1];
  console::locate(kBarRow, chosen.column);
  console::print_line(chosen.text);
}

[[noreturn]] void quit() {
  console::set_color(kWhite, kBlack);
  console::clear_screen();
  console::print_line(kBanner);
  console::end_program();
}

}  // namespace

void MainMenu() {
  ReaderState& reader = reader_state();
  for (;;) {
    content::load_screen_image(reader.background_file);
    draw_bar();
    for (bool dispatched = false; !dispatched;) {
      const console::KeyString key = console::poll_key();
      if (key == console::key::kLeft) {
        if (--reader.main_choice == 0) reader.main_choice = 1;
        draw_bar();
      } else if (key == console::key::kRight) {
        if (++reader.main_choice == kQuitEntry + 1) reader.main_choice = kQuitEntry;
        draw_bar();
      } else if (key == console::key::kEnter) {
        const BarEntry& entry = kBar[reader.main_choice - 1];
        if (!entry.opens) quit();
        entry.opens();
        dispatched = true;
      }
    }
  }
}

void RunReader() {
  console::clear_screen();
  console::set_text_mode(0);
  console::set_size(80, 25);
  set_start_values(reader_state());
  MainMenu();
}

}  // namespace app
