// ANSI art and screen images: `pack` draws an art file on an 80x25 screen
// the way the art's own tools show it, `unpack` writes a screen as art that
// packs back to the same cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vorne_issue/art_canvas.h"
#include "tools/vorne_issue/art_pen.h"
#include "tools/vorne_issue/image_file.h"

namespace vorne_issue {

enum class ArtEncoding {
  kAuto,   // UTF-8 when the art is valid UTF-8 beyond ASCII without a SAUCE record, else code page
           // 437
  kCp437,  // one byte a glyph
  kUtf8,   // glyphs by their Unicode characters
};

struct PackOptions {
  ArtEncoding encoding = ArtEncoding::kAuto;
  // Without one: code page 437 art wraps at once, UTF-8 text as a terminal.
  std::optional<WrapRule> wrap = std::nullopt;
  BrightBackground bright_background = BrightBackground::kBlink;
};

// What did not fit on the screen or changed, told where the art's file
// first has it: a line and a column from 1 as an editor shows them (a
// column a character of UTF-8 art, a byte of code page 437 art); line 0 for
// the art as a whole.
struct ArtNote {
  int line = 0;
  int column = 0;
  std::string text;
  bool operator==(const ArtNote&) const = default;
};

struct PackedArt {
  ScreenCells cells;
  ArtEncoding encoding;        // the one the art was read in
  WrapRule wrap;               // the one it was drawn with
  std::vector<ArtNote> notes;  // in the order of the kinds, not of the places
};

// Glyphs, CR, LF, TAB, escape sequences (SGR colours, cursor moves, save and
// restore, erase; the rest skipped whole, strings too), a wrap at the art's
// width; Ctrl-Z ends the art, and a SAUCE record at the end of the file gives
// its width and iCE colours. Throws ToolError for a file that is empty or
// holds no art (a binary file).
PackedArt pack_art(std::string_view file, const PackOptions& options = {});

// Every cell in order, colours as SGR sequences: `kCp437` art wraps at the end
// of each row and ends with a SAUCE record for 80x25, `kUtf8` text has a line
// a row (and a byte order mark in front when all its glyphs are ASCII).
std::string unpack_art(const ScreenCells& cells, ArtEncoding encoding);

// This tool's sequence that puts a given byte's glyph in the next cell
// written: ESC [ < n h, then a look-alike glyph. It carries the glyphs of the
// bytes that ANSI art viewers take as controls. Viewers and terminals take it
// as a private mode they do not have and skip it, showing the look-alike.
inline constexpr std::string_view kGlyphSequenceStart = "\x1b[<";
inline constexpr char kGlyphSequenceEnd = 'h';
// The end that earlier versions of this tool wrote, still read.
inline constexpr char kOldGlyphSequenceEnd = '~';

// The look-alike that follows the sequence, for the bytes that need one.
std::optional<std::uint8_t> look_alike(std::uint8_t byte, ArtEncoding encoding);

}  // namespace vorne_issue
