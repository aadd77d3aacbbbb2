/*
 * Puts the screen, channel, line places, key source and click meaning back to their defaults.
 */
#include "console/console_state.h"

namespace console {

void reset_console() {
  Console& console = console_state();
  console.screen = TextScreen{};
  close_input();
  console.channel.places = LinePlaces{};
  console.keys_from_stdin = false;
  console.click_meaning = nullptr;
}

}  // namespace console
