#include "platform/terminal/mouse_report.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/video.h"

namespace platform {
namespace {

constexpr char kReportMarker = '<';
constexpr char kPressFinal = 'M';
constexpr char kReleaseFinal = 'm';
constexpr std::size_t kReportFields = 3;

// The button code's bits beside the button: the modifiers (4, 8, 16), then these.
constexpr int kButtonBits = 3;
constexpr int kMotionBit = 32;
constexpr int kWheelBit = 64;
constexpr int kMoreButtonsBit = 128;
constexpr int kWheelUpButton = 0;
constexpr int kWheelDownButton = 1;

constexpr int kDecimal = 10;
// Far beyond any terminal's size, and no number grows past it.
constexpr int kLargestField = 100000;

// The fields after the marker: decimal numbers, none of them empty.
std::optional<std::array<int, kReportFields>> report_fields(std::string_view text) {
  std::array<int, kReportFields> fields{};
  std::size_t field = 0;
  bool digits = false;
  for (const char byte : text) {
    if (byte == ';') {
      if (!digits || ++field == kReportFields) return std::nullopt;
      digits = false;
    } else if (byte >= '0' && byte <= '9') {
      fields[field] = std::min(fields[field] * kDecimal + (byte - '0'), kLargestField);
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits || field + 1 != kReportFields) return std::nullopt;
  return fields;
}

MouseEvent event_of(int code, bool released) {
  const int button = code & kButtonBits;
  if (code & kMoreButtonsBit) return MouseEvent::kOther;
  if (code & kWheelBit) {
    if (button == kWheelUpButton) return MouseEvent::kWheelUp;
    if (button == kWheelDownButton) return MouseEvent::kWheelDown;
    return MouseEvent::kOther;
  }
  if (code & kMotionBit) return MouseEvent::kMotion;
  return released ? MouseEvent::kRelease : MouseEvent::kPress;
}

}  // namespace

std::optional<MouseReport> sgr_mouse_report(const ecma48::Token& token) {
  const std::string_view parameters = token.parameters;
  if (token.kind != ecma48::Kind::kControlSequence || token.ending != ecma48::Ending::kComplete ||
      parameters.empty() || parameters.front() != kReportMarker) {
    return std::nullopt;
  }
  const bool released = token.final_byte == kReleaseFinal;
  if ((token.final_byte != kPressFinal && !released) || !token.intermediates.empty()) {
    return std::nullopt;
  }
  const auto fields = report_fields(parameters.substr(1));
  if (!fields) return std::nullopt;
  const auto [code, column, row] = *fields;
  if (row < 1 || column < 1) return std::nullopt;
  return MouseReport{event_of(code, released), code & kButtonBits, row, column};
}

void add_mouse_input(const MouseReport& report, std::vector<TerminalKey>& keys,
                     std::vector<Click>& clicks) {
  switch (report.event) {
    case MouseEvent::kWheelUp:
      keys.push_back(TerminalKey::named(NamedKey::kUp));
      return;
    case MouseEvent::kWheelDown:
      keys.push_back(TerminalKey::named(NamedKey::kDown));
      return;
    case MouseEvent::kPress:
      if (report.button == 0 && report.row <= kRows && report.column <= kWideColumns) {
        clicks.push_back({report.row, report.column});
      }
      return;
    case MouseEvent::kRelease:
    case MouseEvent::kMotion:
    case MouseEvent::kOther:
      return;
  }
}

}  // namespace platform
