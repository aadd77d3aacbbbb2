#include "platform/keyboard_buffer.h"

#include <deque>
#include <optional>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/operation_count.h"

namespace platform {
namespace {

// A poll that finds no key sleeps this long at most for input to arrive, so
// that the program's busy loops cost next to nothing while it waits.
constexpr int kIdleWaitMilliseconds = 15;

std::deque<KeyWord>& buffer() {
  return machine().keys;
}

}  // namespace

bool key_waiting() {
  if (buffer().empty()) {
    // Nothing done since the last poll that found no key: the program can
    // only poll again, so the wait may last until something comes.
    const std::uint64_t count = console_operations();
    std::optional<std::uint64_t>& count_at_empty_poll = machine().operations_at_empty_poll;
    const bool at_rest = count_at_empty_poll == count;
    backend().present();
    backend().wait_for_input(at_rest ? kUntilInput : std::optional(kIdleWaitMilliseconds));
    if (buffer().empty()) count_at_empty_poll = count;
  }
  return !buffer().empty();
}

std::optional<KeyWord> take_key() {
  if (buffer().empty()) return std::nullopt;
  KeyWord word = buffer().front();
  buffer().pop_front();
  return word;
}

bool store_key(KeyWord word) {
  if (buffer().size() >= kKeyBufferSize) return false;
  buffer().push_back(word);
  return true;
}

std::size_t keys_stored() {
  return buffer().size();
}

void discard_typed_ahead() {
  buffer().clear();
  backend().discard_input();
}

}  // namespace platform
