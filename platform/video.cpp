#include "platform/video.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/operation_count.h"

namespace platform {

VideoState& video() {
  count_console_operation();
  return machine().video;
}

const VideoState& video_for_display() {
  return machine().video;
}

void blank_rows(int top, int bottom, std::uint8_t attribute) {
  VideoState& v = video();
  for (std::size_t i = cell_offset(top, 1); i < cell_offset(bottom + 1, 1); i += 2) {
    v.memory[i] = ' ';
    v.memory[i + 1] = attribute;
  }
}

void set_video_mode(int columns) {
  VideoState& v = video();
  v.columns = columns;
  v.rows = kRows;
  blank_rows(1, v.rows, kBlankCellAttribute.byte);
  v.cursor_row = 1;
  v.cursor_column = 1;
}

void scroll_up(int top, int bottom, std::uint8_t attribute) {
  VideoState& v = video();
  if (bottom > top) {
    std::memmove(&v.memory[cell_offset(top, 1)], &v.memory[cell_offset(top + 1, 1)],
                 cell_offset(bottom + 1, 1) - cell_offset(top + 1, 1));
  }
  blank_rows(bottom, bottom, attribute);
}

void ring_bell() {
  count_console_operation();
  backend().bell();
}

void reset_video() {
  set_video_mode(kWideColumns);
}

}  // namespace platform
