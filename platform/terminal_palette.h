// The PC's sixteen text colours on a terminal: which colour commands the
// terminal understands, and the select-graphic-rendition sequence that paints
// a cell in a given attribute.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ColorMode {
  kTrueColor,  // 24-bit colour: the PC palette exactly
  k256,        // the colour cube and grey ramp of the 256-colour palette
  k16,         // the eight ANSI colours and their bright variants
  k8,          // eight colours; bright foregrounds as bold
};

// From the values of COLORTERM and TERM (null when unset).
ColorMode color_mode_for(const char* colorterm, const char* term);
// The same from the process environment.
ColorMode color_mode_from_environment();

struct Rgb {
  std::uint8_t red, green, blue;
};

inline constexpr int kPcColorCount = 16;

// The colour the PC shows for a colour number 0-15.
Rgb pc_color(int number);

// The entry of the 256-colour palette (16-255) nearest to a PC colour.
int palette_256_index(int number);

// The ANSI colour number (0 black, 1 red, 2 green, 3 yellow, 4 blue ...)
// of a PC colour number 0-7 (0 black, 1 blue, 2 green, 3 cyan, 4 red ...).
int ansi_color(int number);

// A complete rendition for a cell attribute: resets everything, then sets
// foreground, background and blinking explicitly.
std::string sgr_for_attribute(std::uint8_t attribute, ColorMode mode);

}  // namespace platform
