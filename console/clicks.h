// Clicks of the pointer as the keys they stand for: whoever waits for a key
// may say what a click means where it waits, and gets that meaning's keys
// one by one, as if they had been typed.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "console/keyboard.h"
#include "platform/keyboard_buffer.h"
#include "platform/pointer_click.h"

namespace console {

// What a click on a cell does: the keys, as the PC keyboard's words, that
// do the same, in order (none: the click does nothing there); and whether
// the cell shows the thing the click acts on (a bar entry, a menu item), for
// a pointer that shows a hand there.
struct ClickKeys {
  std::vector<platform::KeyWord> keys;
  bool on_target = false;
  bool operator==(const ClickKeys&) const = default;
};

using ClickMeaning = std::function<ClickKeys(platform::Click)>;

// poll_key, where a click that waits goes first: its keys go into the
// keyboard buffer after the keys that wait (all of them, or none when there
// is not room for all), and are polled as typed keys are.
KeyString poll_key_or_click(const ClickMeaning& meaning);

// What a click on the cell would do now: nothing while no poll for a click
// waits (a pause, a poll for keys alone).
std::optional<ClickKeys> click_meaning_now(platform::Click click);

}  // namespace console
