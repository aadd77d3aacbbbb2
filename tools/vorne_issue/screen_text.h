// A screen as text: SGR colour sequences and UTF-8 glyphs for a terminal, or
// an HTML page.
#pragma once

#include <string>
#include <string_view>

#include "tools/vorne_issue/image_file.h"

namespace vorne_issue {

// 25 lines of 80 glyphs, each run of one attribute after its 24-bit colour
// rendition (blinking where the cell blinks), every line ending in a reset;
// a byte order mark in front when all the glyphs are ASCII.
std::string screen_to_ansi(const ScreenCells& cells);

// A page with the screen as a block of coloured runs of text.
std::string screen_to_html(const ScreenCells& cells, std::string_view title);

}  // namespace vorne_issue
