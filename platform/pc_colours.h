// The PC's sixteen text colours by the numbers a cell's colour byte holds:
// a foreground may have any, a background 0-7.
#pragma once

namespace platform {

inline constexpr int kPcColorCount = 16;

// Colour numbers 8-15 are 0-7 with this bit set: their bright variants.
inline constexpr int kBrightColorBit = 8;

namespace pc_colour {

enum PcColour : int {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

}  // namespace pc_colour
}  // namespace platform
