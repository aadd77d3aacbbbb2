// pack over arbitrary art: an option byte (the encoding, the wrap, what a
// bright background becomes), then the file's bytes. What it packs must come
// back through unpack, in either encoding, to the same cells and without a
// warning; a refusal is a ToolError and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/tool_error.h"

namespace {

using vorne_issue::ArtEncoding;

vorne_issue::PackOptions options_of(std::uint8_t byte) {
  vorne_issue::PackOptions options;
  constexpr ArtEncoding kEncodings[] = {ArtEncoding::kAuto, ArtEncoding::kCp437, ArtEncoding::kUtf8,
                                        ArtEncoding::kAuto};
  options.encoding = kEncodings[byte & 3];
  if (byte & 4) {
    options.wrap = (byte & 8) ? vorne_issue::WrapRule::kPending : vorne_issue::WrapRule::kImmediate;
  }
  if (byte & 16) options.bright_background = vorne_issue::BrightBackground::kDark;
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  vorne_issue::PackedArt packed;
  try {
    packed = vorne_issue::pack_art(file, options_of(data[0]));
  } catch (const vorne_issue::ToolError&) {
    return 0;
  }
  for (const ArtEncoding encoding : {ArtEncoding::kCp437, ArtEncoding::kUtf8}) {
    const vorne_issue::PackedArt again =
        vorne_issue::pack_art(vorne_issue::unpack_art(packed.cells, encoding));
    if (again.cells != packed.cells || !again.notes.empty()) std::abort();
  }
  return 0;
}
