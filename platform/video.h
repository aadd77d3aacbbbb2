// Our stand-in for the PC colour text display: the display memory that holds
// the cells, the hardware cursor, and the few video calls the console needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/cell_attribute.h"

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kWideColumns = 80;
inline constexpr int kNarrowColumns = 40;
inline constexpr std::size_t kDisplayMemoryBytes = 2 * kRows * kWideColumns;  // 4000

// Row by row from the top, two bytes a cell: character, then attribute.
using DisplayMemory = std::array<std::uint8_t, kDisplayMemoryBytes>;

struct VideoState {
  DisplayMemory memory{};
  int columns = kWideColumns;
  int rows = kRows;
  // The hardware cursor, 1-based; the column may be one past the last.
  int cursor_row = 1;
  int cursor_column = 1;
  // Whether the program has switched the hardware cursor off. Kept as state
  // only: the terminal back end hides its cursor for the whole run and shows
  // it at the hardware cursor when it gives the terminal back.
  bool cursor_hidden = false;
};

// For changing the display: each call counts as a console operation.
VideoState& video();
// For looking at it only, as a back end does to show it: not counted.
const VideoState& video_for_display();

// Bytes of the cell store in the current geometry.
inline std::size_t cell_store_bytes() {
  return static_cast<std::size_t>(video_for_display().rows) * video_for_display().columns * 2;
}
inline std::size_t cell_offset(int row, int column) {
  return 2 * (static_cast<std::size_t>(row - 1) * video_for_display().columns + (column - 1));
}

// Sets the text mode with the given column count: every cell blank in
// kBlankCellAttribute, cursor at row 1, column 1.
void set_video_mode(int columns);

// Moves rows top..bottom (full width) up one row and blanks the bottom one.
void scroll_up(int top, int bottom, std::uint8_t attribute);

// Fills rows top..bottom (full width) with spaces in the attribute.
void blank_rows(int top, int bottom, std::uint8_t attribute);

// The console bell.
void ring_bell();

// Puts the display back to the state it was found in at start.
void reset_video();

}  // namespace platform
