#include "platform/headless/headless_backend.h"

#include "platform/machine.h"

namespace platform {

void HeadlessBackend::start() {
  started = true;
}

void HeadlessBackend::present() {
  const auto& memory = video_for_display().memory;
  if (frames.empty() || frames.back() != memory) frames.push_back(memory);
}

namespace {

// The timed waits with nothing typed after which a run that never comes to
// rest ends.
constexpr int kMostWaitsBeforeRest = 64;

}  // namespace

void HeadlessBackend::wait_for_input(std::optional<int> milliseconds) {
  waits.push_back(milliseconds);
  if (typed.empty()) {
    if (milliseconds == kUntilInput || ++waits_after_keys > kMostWaitsBeforeRest) {
      throw Termination{kHangUpExitStatus};
    }
    return;
  }
  if (typed.front() == kNothingTyped) {
    typed.pop_front();
  } else if (typed.front() == kClicked) {
    typed.pop_front();
    if (!clicks.empty()) {
      store_click(clicks.front());
      clicks.pop_front();
    }
  } else if (store_key(typed.front())) {
    typed.pop_front();
  }
}

void HeadlessBackend::wait_for_file(int descriptor) {
  ++file_waits;
  wait_until_readable(descriptor);
}

void HeadlessBackend::discard_input() {}

void HeadlessBackend::pause(int) {
  ++pauses;
}

void HeadlessBackend::bell() {
  ++bells;
}

bool HeadlessBackend::finish(RunEnd end) {
  present();
  finished = true;
  ended_by = end;
  return true;
}

std::optional<std::uint8_t> HeadlessBackend::read_stdin_byte() {
  if (stdin_position >= stdin_bytes.size()) return std::nullopt;
  return static_cast<std::uint8_t>(stdin_bytes[stdin_position++]);
}

void HeadlessBackend::write_stdout(std::string_view bytes) {
  stdout_bytes.append(bytes);
}

void HeadlessBackend::write_stderr(std::string_view bytes) {
  stderr_bytes.append(bytes);
}

HeadlessBackend& install_headless_backend() {
  auto backend = std::make_unique<HeadlessBackend>();
  HeadlessBackend& result = *backend;
  reset_machine(std::move(backend));
  return result;
}

}  // namespace platform
