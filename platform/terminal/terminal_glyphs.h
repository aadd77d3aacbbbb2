// What the terminal is sent for each byte of the cell store: its glyph as
// the terminal's character set has it, or a look-alike where it has none.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/terminal/terminal_charset.h"

namespace platform {

struct TerminalGlyph {
  std::string_view bytes;     // never a control byte of the character set
  bool line_drawing = false;  // bytes of the DEC line-drawing set, not of ASCII
  bool reverse = false;       // drawn in reverse video: a blank in the ink's colour
};

TerminalGlyph terminal_glyph(std::uint8_t byte, TerminalCharset charset);

}  // namespace platform
