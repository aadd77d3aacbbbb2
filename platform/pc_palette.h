// The PC's sixteen text colours as its display shows them, in red, green and
// blue.
#pragma once

#include <cstdint>

#include "platform/pc_colours.h"

namespace platform {

struct Rgb {
  std::uint8_t red, green, blue;
};

// The colour the PC shows for a colour number 0-15.
Rgb pc_color(int number);

// The PC colour (0-15) nearest to a colour, whose components may lie past 0-255.
int nearest_pc_color(int red, int green, int blue);

// How far a colour lies from another whose components may lie past 0-255:
// the square of their distance.
int squared_distance(Rgb a, int red, int green, int blue);

}  // namespace platform
