#include "console/clicks.h"

#include "console/console_state.h"
#include "platform/backend.h"

namespace console {
namespace {

// The meaning of a click for as long as a poll waits with it.
class MeaningWhilePolling {
 public:
  explicit MeaningWhilePolling(const ClickMeaning& meaning) {
    console_state().click_meaning = &meaning;
  }
  ~MeaningWhilePolling() { console_state().click_meaning = nullptr; }
  MeaningWhilePolling(const MeaningWhilePolling&) = delete;
  MeaningWhilePolling& operator=(const MeaningWhilePolling&) = delete;
};

void type_keys_of(const ClickKeys& meaning) {
  const std::vector<platform::KeyWord>& keys = meaning.keys;
  if (keys.empty() || platform::kKeyBufferSize - platform::keys_stored() < keys.size()) return;
  for (const platform::KeyWord word : keys) platform::store_key(word);
  platform::backend().keys_of_click(keys);
}

}  // namespace

KeyString poll_key_or_click(const ClickMeaning& meaning) {
  if (const std::optional<platform::Click> click = platform::take_click()) {
    type_keys_of(meaning(*click));
  }
  const MeaningWhilePolling polling(meaning);
  return poll_key();
}

std::optional<ClickKeys> click_meaning_now(platform::Click click) {
  const ClickMeaning* meaning = console_state().click_meaning;
  if (meaning == nullptr) return std::nullopt;
  return (*meaning)(click);
}

}  // namespace console
