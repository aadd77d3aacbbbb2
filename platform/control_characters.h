// The ASCII control characters that the PC's text, the terminal's bytes and
// the files of an issue hold, by name.
#pragma once

#include <string_view>

namespace platform::control {

inline constexpr char kBell = 0x07;
inline constexpr char kBackspace = 0x08;
inline constexpr char kTab = 0x09;
inline constexpr char kLineFeed = 0x0A;
inline constexpr char kFormFeed = 0x0C;
inline constexpr char kCarriageReturn = 0x0D;
// Ctrl-Z: DOS text files end at it.
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kEscape = 0x1B;
inline constexpr char kDelete = 0x7F;

// How a line ends in the PC's files and on its screen.
inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace platform::control
