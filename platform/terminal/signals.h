// The signals the run answers: every one whose default would end the
// process, a stop, a continue and a size change. The handlers only note what
// came and write a byte to the wake pipe, so that a wait that watches the
// pipe returns at once; they do not restart system calls, so that a read or
// an open blocked elsewhere returns too.
//
// The faults of the program itself (a bad access, an abort) cannot wait for
// a check: their handler puts the terminal's modes back at once and lets the
// fault end the process as it would have.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>
#include <utility>
#include <vector>

namespace platform::signals {

// The handlers watch() replaced, each with its signal's number.
using ReplacedActions = std::vector<std::pair<int, struct sigaction>>;

// Installs the handlers and makes the wake pipe; the caller keeps what they
// replaced for unwatch(), which puts it back and closes the pipe.
ReplacedActions watch();
void unwatch(const ReplacedActions& replaced);

// The wake pipe's end to poll for reading; -1 when not watching.
int wake_descriptor();
// Empties the wake pipe, once a poll found it readable.
void drain_wake_pipe();

// The first signal that asked the run to end; 0 while none did.
int ending_signal();
// Each true once for every time its signal came since it was last asked.
bool take_stop();
bool take_continue();
bool take_size_change();

// Stops the process as a stop signal's default would, and returns when it
// is continued.
void stop_process();

// What a fault's handler puts back before the process ends: the terminal's
// modes as found at start, the bytes that undo the run's own modes, and the
// flags of an open file shared with the standard handles (-1: none).
void restore_on_fault(int terminal, const termios& mode, int shared_flags, std::string_view leave);
void forget_terminal_on_fault();

}  // namespace platform::signals
