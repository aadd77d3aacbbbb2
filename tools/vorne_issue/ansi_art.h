// ANSI art and screen images: `pack` draws an art file on an 80x25 screen
// the way an ANSI art viewer would, `unpack` writes a screen as art that
// packs back to the same cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vorne_issue/image_file.h"

namespace vorne_issue {

enum class ArtEncoding {
  kAuto,   // UTF-8 when the art is valid UTF-8 beyond ASCII, code page 437 otherwise
  kCp437,  // one byte a glyph
  kUtf8,   // glyphs by their Unicode characters
};

struct PackedArt {
  ScreenCells cells;
  ArtEncoding encoding;            // the one the art was read in
  std::vector<std::string> notes;  // what did not fit on the screen
};

// Glyphs, CR, LF, TAB, ESC [ sequences (SGR colours, cursor moves, save and
// restore, erase), an 80-column wrap; Ctrl-Z ends the art (a SAUCE record
// may follow).
PackedArt pack_art(std::string_view art, ArtEncoding encoding);

// Every cell in order, wrapping at the end of each row, colours as SGR
// sequences; `kCp437` art ends with a SAUCE record for 80x25.
std::string unpack_art(const ScreenCells& cells, ArtEncoding encoding);

// The bytes of this tool's own sequence that puts a given byte's glyph in
// the next cell written: ESC [ < n ~, then a look-alike glyph that other
// programs, which skip the sequence, show instead. It carries the glyphs
// of the bytes that ANSI art viewers take as controls.
inline constexpr std::string_view kGlyphSequenceStart = "\x1b[<";
inline constexpr char kGlyphSequenceEnd = '~';

// The look-alike that follows the sequence, for the bytes that need one.
std::optional<std::uint8_t> look_alike(std::uint8_t byte, ArtEncoding encoding);

}  // namespace vorne_issue
