#include "platform/keyboard_buffer.h"

#include <optional>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/operation_count.h"

namespace platform {
namespace {

// A poll that finds no key sleeps this long at most for input to arrive, so
// that the program's busy loops cost next to nothing while it waits.
constexpr int kIdleWaitMilliseconds = 15;

KeyBuffer& buffer() {
  return machine().keys;
}

}  // namespace

bool key_waiting() {
  if (buffer().count == 0) {
    // Nothing done since the last poll that found no key: the program can
    // only poll again, so the wait may last until something comes.
    const std::uint64_t count = console_operations();
    std::optional<std::uint64_t>& count_at_empty_poll = machine().operations_at_empty_poll;
    const bool at_rest = count_at_empty_poll == count;
    backend().present();
    backend().wait_for_input(at_rest ? kUntilInput : std::optional(kIdleWaitMilliseconds));
    if (buffer().count == 0) count_at_empty_poll = count;
  }
  return buffer().count != 0;
}

std::optional<KeyWord> take_key() {
  KeyBuffer& keys = buffer();
  if (keys.count == 0) return std::nullopt;
  const KeyWord word = keys.words[keys.first];
  keys.first = (keys.first + 1) % kKeyBufferSize;
  --keys.count;
  return word;
}

bool store_key(KeyWord word) {
  KeyBuffer& keys = buffer();
  if (keys.count >= kKeyBufferSize) return false;
  keys.words[(keys.first + keys.count) % kKeyBufferSize] = word;
  ++keys.count;
  return true;
}

std::size_t keys_stored() {
  return buffer().count;
}

void discard_typed_ahead() {
  buffer() = KeyBuffer{};
  machine().click.reset();
  backend().discard_input();
}

}  // namespace platform
