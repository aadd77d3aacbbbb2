#include "platform/keyboard_buffer.h"

#include <deque>

#include "platform/backend.h"

namespace platform {
namespace {

// A poll that finds no key sleeps this long at most for input to arrive, so
// that the program's busy loops cost next to nothing while it waits.
constexpr int kIdleWaitMilliseconds = 15;

std::deque<KeyWord>& buffer() {
  static std::deque<KeyWord> keys;
  return keys;
}

}  // namespace

bool key_waiting() {
  if (buffer().empty()) {
    backend().present();
    backend().wait_for_input(kIdleWaitMilliseconds);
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

std::size_t keys_stored() { return buffer().size(); }

void discard_typed_ahead() {
  buffer().clear();
  backend().discard_input();
}

}  // namespace platform
