#include "platform/pointer_click.h"

#include <utility>

#include "platform/machine.h"

namespace platform {

bool store_click(Click click) {
  std::optional<Click>& waiting = machine().click;
  if (waiting) return false;
  waiting = click;
  return true;
}

std::optional<Click> take_click() {
  return std::exchange(machine().click, std::nullopt);
}

}  // namespace platform
