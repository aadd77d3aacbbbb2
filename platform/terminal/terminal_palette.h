// The PC's sixteen text colours on a terminal: which colour commands the
// terminal understands, and the select-graphic-rendition sequence that paints
// a cell in a given attribute.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc_palette.h"

namespace platform {

enum class ColorMode {
  kTrueColor,  // 24-bit colour: the PC palette exactly
  k256,        // the colour cube and grey ramp of the 256-colour palette
  k16,         // the eight ANSI colours and their bright variants
  k8,          // eight colours; bright foregrounds as bold
};

// From the values of COLORTERM and TERM (null when unset). Terminals of the
// xterm family, screen and tmux, and the others known to have 256 colours get
// them; the Linux console and terminals of unknown kind get 16.
ColorMode color_mode_for(const char* colorterm, const char* term);
// The same from the process environment.
ColorMode color_mode_from_environment();

// The 256-colour palette past its 16 system colours: a 6x6x6 colour cube
// from index 16, then 24 greys from index 232.
inline constexpr int kPalette256Start = 16;
inline constexpr int kPalette256Size = 256;
// The colour of an entry from kPalette256Start to kPalette256Size - 1.
Rgb palette_256_color(int index);

// The entry of the 256-colour palette (16-255) nearest to a PC colour.
int palette_256_index(int number);

// The ANSI colour number (0 black, 1 red, 2 green, 3 yellow, 4 blue ...)
// of a PC colour number 0-7 (0 black, 1 blue, 2 green, 3 cyan, 4 red ...).
int ansi_color(int number);

// A complete rendition for a cell attribute: resets everything, then sets
// foreground, background and blinking explicitly; reverse video on top when
// asked, for glyphs drawn as their inverse. In sixteen and eight colours a
// light ink on the light grey takes a darker paper, so that it can be read
// where the terminal's grey is nearly white.
std::string sgr_for_attribute(std::uint8_t attribute, ColorMode mode, bool reverse = false);

}  // namespace platform
