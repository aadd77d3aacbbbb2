// Any bytes through the function every message passes: what comes out is
// one line of UTF-8 (of ASCII, for a terminal of another character set)
// without a control, a bidirectional control or a line separator; text that
// holds none of them, and the glyphs of the PC's character set, come out as
// they went in; and what came out goes through again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/message_text.h"
#include "platform/utf8.h"
#include "scratch_directory.h"

namespace {

using platform::MessageCharset;

// Written out from the code charts, apart from the function's own table.
bool acts_on_a_terminal(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Valid UTF-8 with nothing a terminal acts on.
bool shown_as_is(std::string_view text) {
  while (!text.empty()) {
    const platform::utf8::Decoded decoded = platform::utf8::decode(text);
    if (decoded.status != platform::utf8::Status::kComplete) return false;
    if (acts_on_a_terminal(decoded.code_point)) return false;
    text.remove_prefix(decoded.length);
  }
  return true;
}

bool ascii_alone(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string shown = platform::message_text(input);
  fuzz::check(shown_as_is(shown), "a control, a separator or no UTF-8 in a message");
  fuzz::check(!shown_as_is(input) || shown == input, "ordinary text changed");
  fuzz::check(platform::message_text(shown) == shown, "a message changes when shown again");
  fuzz::check(shown.size() >= input.size(), "a message lost bytes");

  const std::string ascii = platform::message_text(input, MessageCharset::kAscii);
  fuzz::check(ascii_alone(ascii), "a message for an ASCII terminal beyond ASCII");
  fuzz::check(!ascii_alone(input) || ascii == input, "ordinary ASCII text changed");

  const std::string glyphs = platform::cp437::text_to_utf8(input);
  fuzz::check(platform::message_text(glyphs) == glyphs, "a glyph of the PC not shown as it is");
  return 0;
}
