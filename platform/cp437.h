// The glyphs of the PC's character set (code page 437) as Unicode, one for
// every byte of the cell store, and the way back for typed characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::cp437 {

// The glyph the display shows for a cell byte. Byte 0 shows as a space, the
// control bytes as their pictographs.
char32_t to_unicode(std::uint8_t byte);

// The same glyph encoded as UTF-8.
std::string_view to_utf8(std::uint8_t byte);

// A text in the PC's character set as its glyphs in UTF-8, byte for glyph:
// how a message quotes a label, a title or a name, and how a name spelled
// in the PC's character set is written among the system's names.
std::string text_to_utf8(std::string_view bytes);

// True for the bytes whose glyph leaves the cell empty: NUL, the space and
// the no-break space.
bool is_blank(std::uint8_t byte);

// The byte whose glyph a typed character is: plain ASCII maps to itself,
// the upper half back from its glyphs. Nothing for characters the code page
// lacks and for the pictographs of the control bytes.
std::optional<std::uint8_t> from_unicode(char32_t code_point);

}  // namespace platform::cp437
