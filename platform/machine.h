// Our stand-in for the PC as a whole: everything the platform layer keeps
// for the run, in one place. There is one machine, alive for the whole
// process and fresh at its start; main installs its back end, and a test or
// a tool that runs the reader more than once makes it fresh again with
// reset_machine (through the one reset of every layer, app/run_state.h).
//
// Two settings of the process are not the machine's, and no reset touches
// them: the character set of the messages (message_text.h) and the folder
// that reading is kept inside (files.h). The program chooses them before
// it runs, and a run depends on them staying as chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/backend.h"
#include "platform/keyboard_buffer.h"
#include "platform/pointer_click.h"
#include "platform/video.h"

namespace platform {

struct Machine {
  VideoState video;              // display memory and hardware cursor (video.h)
  KeyBuffer keys;                // the keyboard buffer (keyboard_buffer.h)
  std::optional<Click> click;    // a click not taken yet (pointer_click.h)
  std::uint64_t operations = 0;  // console operations so far (operation_count.h)
  // The count at the last poll that found no key (keyboard_buffer.h).
  std::optional<std::uint64_t> operations_at_empty_poll;
  std::unique_ptr<Backend> backend;  // none until one is installed (backend.h)
};

// Made before anything runs, so that no use of it tests a guard: the
// display and the files use it at every step.
inline constinit Machine the_machine;

inline Machine& machine() {
  return the_machine;
}

// A fresh machine: the display blank in 80-column text mode, no key typed
// nor click made,
// no operation counted, and this back end installed (none: not yet).
void reset_machine(std::unique_ptr<Backend> backend);

}  // namespace platform
