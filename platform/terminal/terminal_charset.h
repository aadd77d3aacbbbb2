// Which characters the terminal can be sent: those of the character set the
// locale names, or UTF-8 when the user says so.
#pragma once

#include <string_view>

#include "platform/message_text.h"

namespace platform {

enum class TerminalCharset {
  kUtf8,    // every glyph of the code page as itself
  kLatin1,  // ISO 8859-1: ASCII, its upper half, and the DEC line-drawing set
  kAscii,   // ASCII and the DEC line-drawing set
};

// The environment setting that, set to 1, has the screen drawn in UTF-8
// whatever the locale says: for a UTF-8 terminal under LANG=C.
inline constexpr const char* kForceUtf8Setting = "VORNE_UTF8";

// From a character set's name as the locale gives it ("UTF-8", "ISO-8859-1",
// "ANSI_X3.4-1968" ...); letter case, hyphens and underscores do not count.
// A set that is neither UTF-8 nor Latin-1 is taken as ASCII.
TerminalCharset charset_named(std::string_view codeset);

// The character set of the locale the environment names (LC_ALL, LC_CTYPE,
// LANG), unless the forcing setting asks for UTF-8.
TerminalCharset charset_from_environment();

// The character set of the program's messages in the same environment:
// UTF-8, or ASCII for a terminal of any other set.
MessageCharset message_charset_from_environment();

}  // namespace platform
