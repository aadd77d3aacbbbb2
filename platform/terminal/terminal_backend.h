// The back end over the controlling terminal: the display drawn on it, the
// keys read from it, standard input and output as the process has them.
#pragma once

namespace platform {

// Makes the terminal back end the one in use (its start() takes the
// terminal). It draws in the character set of the locale, or in UTF-8 when
// asked or when the environment says so; with mouse, it asks for the
// mouse's reports and hands over its clicks.
void install_terminal_backend(bool utf8 = false, bool mouse = false);

}  // namespace platform
