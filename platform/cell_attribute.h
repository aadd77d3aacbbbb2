// The colour byte of a display cell: foreground colour 0-15 in bits 0-3,
// background colour 0-7 in bits 4-6, blinking in bit 7.
#pragma once

#include <cstdint>

#include "platform/pc_colours.h"

namespace platform {

struct CellAttribute {
  static constexpr std::uint8_t kForegroundMask = 0x0F;
  static constexpr int kBackgroundShift = 4;
  static constexpr std::uint8_t kBackgroundMask = 0x07;
  static constexpr std::uint8_t kBlinkBit = 0x80;

  std::uint8_t byte = 0;

  // Colour numbers beyond their field are cut to it.
  static constexpr CellAttribute of(int foreground, int background, bool blink = false) {
    return CellAttribute{static_cast<std::uint8_t>(
        (foreground & kForegroundMask) | ((background & kBackgroundMask) << kBackgroundShift) |
        (blink ? kBlinkBit : 0))};
  }

  constexpr int foreground() const { return byte & kForegroundMask; }
  constexpr int background() const { return (byte >> kBackgroundShift) & kBackgroundMask; }
  constexpr bool blinks() const { return (byte & kBlinkBit) != 0; }

  constexpr bool operator==(const CellAttribute&) const = default;
};

// Light grey on black, what a cleared display holds.
inline constexpr CellAttribute kBlankCellAttribute =
    CellAttribute::of(pc_colour::kLightGrey, pc_colour::kBlack);

}  // namespace platform
