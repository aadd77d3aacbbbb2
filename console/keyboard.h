// Keyboard polling: the next key as a KeyString, without waiting for one.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Empty: no key waiting; one byte: an ordinary key; NUL and a scan code: an
// extended key.
using KeyString = std::string;

namespace key {
inline const KeyString kUp{'\0', 'H'};
inline const KeyString kDown{'\0', 'P'};
inline const KeyString kLeft{'\0', 'K'};
inline const KeyString kRight{'\0', 'M'};
inline const KeyString kPageUp{'\0', 'I'};
inline const KeyString kPageDown{'\0', 'Q'};
inline const KeyString kEnter{'\r'};
inline const KeyString kEscape{'\x1B'};
}  // namespace key

// Decided once at start: keys come from redirected standard input.
void set_keys_from_stdin(bool redirected);

KeyString poll_key();

}  // namespace console
