// The run's state, all of it. Each layer keeps its program-wide values in
// one struct, alive for the whole process:
//   app::AppState       app/reader_state.h       ReaderState, the redraw path
//   console::Console    console/console_state.h  the text screen, the input
//                                                channel and its line places,
//                                                where keys come from
//   platform::Machine   platform/machine.h       display memory, keyboard
//                                                buffer, operation count, the
//                                                back end
// Beside them, a back end's own: the page's (platform/browser/page_state.h)
// and the signals the terminal's handlers note (platform/terminal/signals.h).
#pragma once

#include <memory>

#include "platform/backend.h"

namespace app {

// Every layer's values as a fresh process has them, with this back end
// installed: the one reset for tests, which run the reader or parts of it
// many times in one process. The settings a program makes before it runs
// (platform/machine.h) stay.
void reset_run_state(std::unique_ptr<platform::Backend> backend);

}  // namespace app
