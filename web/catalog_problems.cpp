#include "web/catalog_problems.h"

#include <string>

#include "platform/backend.h"
#include "platform/browser/browser_backend.h"
#include "platform/control_characters.h"
#include "platform/cp437.h"
#include "platform/teletype_output.h"
#include "platform/utf8.h"
#include "platform/video.h"

namespace web {
namespace {

using platform::control::kLineFeed;
// For characters the PC's character set lacks.
constexpr char kUnknown = '?';

// The text in the PC's character set, each line ended as the console ends it.
std::string console_text(std::string_view utf8) {
  std::string bytes;
  while (!utf8.empty()) {
    const platform::utf8::Decoded decoded = platform::utf8::decode(utf8);
    utf8.remove_prefix(decoded.length);
    if (decoded.code_point == kLineFeed) {
      bytes += platform::control::kCrLf;
      continue;
    }
    const std::optional<std::uint8_t> byte = decoded.status == platform::utf8::Status::kComplete
                                                 ? platform::cp437::from_unicode(decoded.code_point)
                                                 : std::nullopt;
    bytes += byte ? static_cast<char>(*byte) : kUnknown;
  }
  return bytes;
}

}  // namespace

void show_catalog_problems(std::string_view lines) {
  platform::install_browser_backend();
  platform::set_video_mode(platform::kWideColumns);
  platform::console_write(console_text(lines));
  platform::backend().finish(platform::RunEnd::kProgramEnd);
}

}  // namespace web
