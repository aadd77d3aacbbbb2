// The mouse as a terminal reports it when asked to (CSI ? 1000 h and, for
// reports of any size, CSI ? 1006 h): CSI < button ; column ; row, then M
// for a press or m for a release. The reader takes a press of the first
// button on the screen's cells as a click, and the wheel as Up and Down, as
// the terminal sends the wheel when no reports are asked for.
#pragma once

#include <optional>
#include <vector>

#include "platform/ecma48_tokenizer.h"
#include "platform/pointer_click.h"
#include "platform/terminal_key.h"

namespace platform {

enum class MouseEvent : std::uint8_t {
  kPress,
  kRelease,
  kMotion,
  kWheelUp,
  kWheelDown,
  kOther,  // the wheel sideways, the buttons past the third
};

struct MouseReport {
  MouseEvent event = MouseEvent::kPress;
  int button = 0;  // from 0, the first; of a press, release or motion
  int row = 0;     // the terminal's cell, from 1
  int column = 0;
  bool operator==(const MouseReport&) const = default;
};

// The report a control sequence is; nothing for any other sequence, and for
// one that has the report's marker but not its form.
std::optional<MouseReport> sgr_mouse_report(const ecma48::Token& token);

// What the reader takes of a report: a key of the wheel, a click on a cell
// of the top left 80 x 25, or nothing.
void add_mouse_input(const MouseReport& report, std::vector<TerminalKey>& keys,
                     std::vector<Click>& clicks);

}  // namespace platform
