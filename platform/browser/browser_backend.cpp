#include "platform/browser/browser_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/browser/browser_keys.h"
#include "platform/browser/browser_wait.h"
#include "platform/browser/page_state.h"
#include "platform/cp437.h"
#include "platform/keyboard_buffer.h"
#include "platform/pointer_click.h"
#include "platform/raster/screen_raster.h"
#include "platform/video.h"

// What the host script does for the back end. The pixels are the screen in
// RGBA (the hidden phase null when nothing blinks), the text is its glyphs
// in UTF-8, one line per row.
EM_JS(void, host_present,
      (const std::uint32_t* visible, const std::uint32_t* hidden, int pixel_bytes, const char* text,
       int text_bytes, int blink_phase_milliseconds),
      {
        Module.host.present(HEAPU8.slice(visible, visible + pixel_bytes),
                            hidden ? HEAPU8.slice(hidden, hidden + pixel_bytes) : null,
                            UTF8ToString(text, text_bytes), blink_phase_milliseconds);
      });
// Until a key comes or the time is up; without a limit when it is negative.
VORNE_HOST_WAIT(host_wait_for_key, (int milliseconds), Module.host.waitForKey(milliseconds));
VORNE_HOST_WAIT(host_wait_for_time, (int milliseconds), Module.host.pause(milliseconds));
EM_JS(void, host_finished, (), { Module.host.finished(); });
// New key words are waiting: a wait for a key ends.
EM_JS(void, host_key_arrived, (), { Module.host.keyArrived(); });
// A click is waiting: a wait for a key ends.
EM_JS(void, host_click_arrived, (), { Module.host.clickArrived(); });
// The key words a click stood for, as the program took them.
EM_JS(void, host_click_keys, (const std::uint16_t* words, int count),
      { Module.host.clickKeys(HEAPU16.slice(words >> 1, (words >> 1) + count)); });

namespace platform {
namespace {

// What host_wait_for_key takes for a wait without a time limit.
constexpr int kNoTimeLimit = -1;

std::deque<KeyWord>& page_keys() {
  return page_state().keys;
}

// The screen's glyphs, one line per row: at most three bytes of UTF-8 a cell.
constexpr std::size_t kLongestGlyph = 3;
using ScreenText = std::array<char, kRows*(kWideColumns* kLongestGlyph + 1)>;

// Written into a buffer of its own, so that nothing on the way allocates:
// this runs for every frame.
std::size_t write_screen_text(const DisplayMemory& memory, ScreenText& text) {
  std::size_t length = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kWideColumns; ++column) {
      const std::string_view glyph = cp437::to_utf8(memory[cell_offset(row + 1, column + 1)]);
      std::copy(glyph.begin(), glyph.end(), text.begin() + static_cast<std::ptrdiff_t>(length));
      length += glyph.size();
    }
    if (row + 1 < kRows) text[length++] = '\n';
  }
  return length;
}

class BrowserBackend : public Backend {
 public:
  void start() override {}
  void present() override;
  void wait_for_input(std::optional<int> milliseconds) override;
  // The page's files are in memory: a read never waits.
  void wait_for_file(int) override {}
  // A page has no signals.
  void handle_signals() override {}
  void discard_input() override { page_keys().clear(); }
  void pause(int milliseconds) override;
  void bell() override {}
  void keys_of_click(std::span<const KeyWord> keys) override {
    host_click_keys(keys.data(), static_cast<int>(keys.size()));
  }
  bool finish(RunEnd end) override;
  bool stdin_is_console() override { return true; }
  bool stdout_is_console() override { return true; }
  std::optional<std::uint8_t> read_stdin_byte() override { return std::nullopt; }
  void write_stdout(std::string_view) override {}
  void write_stderr(std::string_view) override {}

 private:
  bool transfer_keys();

  std::optional<DisplayMemory> presented_;
  // Each frame draws every pixel: nothing to clear first.
  std::unique_ptr<std::uint32_t[]> visible_{new std::uint32_t[kScreenPixels]};
  std::unique_ptr<std::uint32_t[]> hidden_{new std::uint32_t[kScreenPixels]};
  ScreenText text_{};
  bool finished_ = false;
};

void BrowserBackend::present() {
  if (finished_) return;
  const DisplayMemory& memory = video_for_display().memory;
  // Nothing new since the last frame: what every idle poll finds.
  if (presented_ == memory) return;
  presented_ = memory;
  const auto& glyphs = builtin_glyphs();
  rasterize_rgba(memory, glyphs, BlinkPhase::kVisible, visible_.get());
  const bool blinking = has_blinking_cells(memory);
  if (blinking) rasterize_rgba(memory, glyphs, BlinkPhase::kHidden, hidden_.get());
  const std::size_t text_length = write_screen_text(memory, text_);
  host_present(visible_.get(), blinking ? hidden_.get() : nullptr,
               static_cast<int>(kScreenPixels * sizeof visible_[0]), text_.data(),
               static_cast<int>(text_length), kBlinkPhaseMilliseconds);
}

bool BrowserBackend::transfer_keys() {
  bool stored = false;
  while (!page_keys().empty() && store_key(page_keys().front())) {
    page_keys().pop_front();
    stored = true;
  }
  return stored || !page_keys().empty();
}

void BrowserBackend::wait_for_input(std::optional<int> milliseconds) {
  if (transfer_keys()) return;
  host_wait_for_key(milliseconds.value_or(kNoTimeLimit));
  transfer_keys();
}

void BrowserBackend::pause(int milliseconds) {
  present();
  host_wait_for_time(milliseconds);
}

// The page shows every cell of the screen, whatever its size.
bool BrowserBackend::finish(RunEnd) {
  if (finished_) return true;
  present();
  finished_ = true;
  host_finished();
  return true;
}

}  // namespace

void install_browser_backend() {
  set_backend(std::make_unique<BrowserBackend>());
}

}  // namespace platform

// Where the page writes a keydown event's key value, UTF-8 of that many bytes
// with a NUL after them; null when it is longer than any key's name ...
extern "C" EMSCRIPTEN_KEEPALIVE char* vorne_key_name_buffer(int bytes) {
  if (bytes < 0 || static_cast<std::size_t>(bytes) > platform::kLongestKeyName) return nullptr;
  return platform::page_state().key_name.data();
}

namespace {

platform::BrowserKey key_written(bool shift, bool alt, bool ctrl, bool meta) {
  using namespace platform;
  const auto modifiers = static_cast<Modifiers>(
      (shift ? modifier::kShift : 0) | (alt ? modifier::kAlt : 0) | (ctrl ? modifier::kCtrl : 0));
  return browser_key(std::string_view(page_state().key_name.data()), modifiers, meta);
}

}  // namespace

// ... and calls this with the event's modifier keys. True when the page must
// keep the browser from acting on the key.
extern "C" EMSCRIPTEN_KEEPALIVE bool vorne_key(bool shift, bool alt, bool ctrl, bool meta) {
  const platform::BrowserKey key = key_written(shift, alt, ctrl, meta);
  if (const auto word = platform::browser_key_word(key)) {
    platform::page_keys().push_back(*word);
    host_key_arrived();
  }
  return !key.browser_acts;
}

// The same answer for a key the page holds back for now, to hand over later.
extern "C" EMSCRIPTEN_KEEPALIVE bool vorne_key_kept(bool shift, bool alt, bool ctrl, bool meta) {
  return !key_written(shift, alt, ctrl, meta).browser_acts;
}

// A click on the screen's cell (row 1-25, column 1-80); one off the screen is
// nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void vorne_click(int row, int column) {
  if (row < 1 || row > platform::kRows || column < 1 || column > platform::kWideColumns) return;
  if (platform::store_click({row, column})) host_click_arrived();
}

// The PC's key word the program would get for it; -1 for none.
extern "C" EMSCRIPTEN_KEEPALIVE int vorne_key_word(bool shift, bool alt, bool ctrl, bool meta) {
  const auto word = platform::browser_key_word(key_written(shift, alt, ctrl, meta));
  return word ? static_cast<int>(*word) : -1;
}
