/*
 * Refills the one global machine field by field; the operation counter is zeroed after the video
 * mode is set.
 */
#include "platform/machine.h"

#include <utility>

namespace platform {

void reset_machine(std::unique_ptr<Backend> backend) {
  Machine& m = machine();
  m.backend = std::move(backend);
  m.video = VideoState{};
  set_video_mode(kWideColumns);
  m.keys = KeyBuffer{};
  m.click.reset();
  m.operations = 0;
  m.operations_at_empty_poll.reset();
}

}  // namespace platform
