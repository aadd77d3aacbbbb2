#include "platform/teletype_output.h"

#include "platform/control_characters.h"
#include "platform/standard_handles.h"
#include "platform/video.h"

namespace platform {
namespace {

using control::kBackspace;
using control::kBell;
using control::kCarriageReturn;
using control::kLineFeed;

void line_feed() {
  VideoState& v = video();
  if (v.cursor_row < v.rows) {
    ++v.cursor_row;
    return;
  }
  // Below the last row the whole screen scrolls, in the colours found there.
  const std::uint8_t attribute = v.memory[cell_offset(v.rows, 1) + 1];
  scroll_up(1, v.rows, attribute);
}

void teletype(char byte) {
  VideoState& v = video();
  switch (byte) {
    case kBell:
      ring_bell();
      return;
    case kBackspace:
      if (v.cursor_column > 1) --v.cursor_column;
      return;
    case kCarriageReturn:
      v.cursor_column = 1;
      return;
    case kLineFeed:
      line_feed();
      return;
    default:
      break;
  }
  if (v.cursor_column > v.columns) {
    v.cursor_column = 1;
    line_feed();
  }
  // The character goes in; the cell keeps its colours.
  v.memory[cell_offset(v.cursor_row, v.cursor_column)] = static_cast<std::uint8_t>(byte);
  ++v.cursor_column;
  if (v.cursor_column > v.columns) {
    v.cursor_column = 1;
    line_feed();
  }
}

}  // namespace

void console_write(std::string_view bytes) {
  if (!stdout_is_console()) {
    write_stdout(bytes);
    return;
  }
  for (char byte : bytes) teletype(byte);
}

}  // namespace platform
