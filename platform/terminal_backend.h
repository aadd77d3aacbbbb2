// The back end over the controlling terminal: the display drawn on it, the
// keys read from it, standard input and output as the process has them.
#pragma once

namespace platform {

// Makes the terminal back end the one in use (its start() takes the terminal).
void install_terminal_backend();

}  // namespace platform
