#include "app/run_state.h"

#include <utility>

#include "app/reader_state.h"
#include "console/console_state.h"
#include "platform/machine.h"

namespace app {

void reset_run_state(std::unique_ptr<platform::Backend> backend) {
  app_state() = AppState{};
  console::reset_console();
  platform::reset_machine(std::move(backend));
}

}  // namespace app
