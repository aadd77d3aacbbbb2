// The text of a message the programs write on standard error, or a check's
// finding on standard output. It quotes what an issue or a command line
// holds (keys, names, labels, arguments), which anyone may have written: a
// terminal must get none of it as a control, and each message is one line.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What the terminal that shows the messages takes: UTF-8, or else ASCII
// alone, since to a terminal of an 8-bit character set the bytes 0x80-0x9F
// of UTF-8 are controls.
enum class MessageCharset { kUtf8, kAscii };

// The text as a terminal shows it, on one line: UTF-8 stays as it is, except
// that each control character (U+0000-U+001F, U+007F-U+009F), bidirectional
// control (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) and line or
// paragraph separator (U+2028, U+2029) is written as \u and four hex digits,
// as in "\u001B", and each byte that is not UTF-8 as \x and two, as in
// "\x82". Text that holds none of these comes out unchanged. For ASCII,
// every character beyond it is written so too ("\u00E9", "\U0001F600").
std::string message_text(std::string_view text, MessageCharset charset = MessageCharset::kUtf8);

// The character set of the program's messages: UTF-8 until the program says
// otherwise, at its start, from the locale.
MessageCharset message_charset();
void set_message_charset(MessageCharset charset);

// The message_text in the program's message character set, and its line
// end: what a message sink writes.
std::string message_line(std::string_view text);

}  // namespace platform
