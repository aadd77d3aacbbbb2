#include "console/text_screen.h"

#include <algorithm>
#include <cstring>

#include "console/console_state.h"
#include "console/run_time_error.h"
#include "platform/control_characters.h"
#include "platform/standard_handles.h"
#include "platform/teletype_output.h"
#include "platform/video.h"

namespace console {
namespace {

constexpr int kLargestArgument = 255;
constexpr int kLargestForeground = 31;
constexpr int kBlinkingForegrounds = 16;
constexpr int kLargestBackground = 15;
constexpr int kLargestBorder = 15;
constexpr int kScreenRows = 25;
constexpr int kTabWidth = 8;

using platform::control::kBell;
using platform::control::kCarriageReturn;
using platform::control::kCrLf;
using platform::control::kFormFeed;
using platform::control::kLineFeed;
using platform::control::kTab;
// The PC's own controls of the screen.
constexpr char kHome = 0x0B;
constexpr char kCursorRight = 0x1C;
constexpr char kCursorLeft = 0x1D;
constexpr char kCursorUp = 0x1E;
constexpr char kCursorDown = 0x1F;

TextScreen& state() {
  return console_state().screen;
}

bool is_control(char byte) {
  switch (byte) {
    case kBell:
    case kTab:
    case kLineFeed:
    case kHome:
    case kFormFeed:
    case kCarriageReturn:
    case kCursorRight:
    case kCursorLeft:
    case kCursorUp:
    case kCursorDown:
      return true;
    default:
      return false;
  }
}

void check_argument(std::optional<int> value, Here where) {
  if (value && (*value < 0 || *value > kLargestArgument)) {
    raise_error(error::kIllegalFunctionCall, where);
  }
}

// Keeps the display's own cursor in step, so that the messages written at
// the end appear where the screen's cursor stands.
void sync_hardware_cursor() {
  platform::VideoState& v = platform::video();
  v.cursor_row = state().cursor_row;
  v.cursor_column = state().cursor_column;
}

// The first screen operation of the run hides the hardware cursor.
void first_use() {
  TextScreen& s = state();
  if (s.used) return;
  s.used = true;
  platform::video().cursor_hidden = true;
}

bool inside_scroll_region(int row) {
  return row >= state().view_top && row <= state().view_bottom;
}

void line_end() {
  TextScreen& s = state();
  s.cursor_column = 1;
  if (s.cursor_row == s.rows) s.cursor_row = s.view_bottom;
  if (s.cursor_row == s.view_bottom) {
    platform::scroll_up(s.view_top, s.view_bottom, s.attribute);
  } else {
    ++s.cursor_row;
  }
}

void put_glyph(char byte) {
  TextScreen& s = state();
  if (s.cursor_column > s.columns) line_end();
  platform::VideoState& v = platform::video();
  const std::size_t at = platform::cell_offset(s.cursor_row, s.cursor_column);
  v.memory[at] = static_cast<std::uint8_t>(byte);
  v.memory[at + 1] = s.attribute;
  ++s.cursor_column;
}

void blank_screen() {
  TextScreen& s = state();
  platform::blank_rows(s.view_top, s.view_bottom, s.attribute);
  platform::blank_rows(s.rows, s.rows, s.attribute);
  s.cursor_row = s.view_top;
  s.cursor_column = 1;
}

void cursor_right() {
  TextScreen& s = state();
  if (s.cursor_column < s.columns) {
    ++s.cursor_column;
  } else if (inside_scroll_region(s.cursor_row) && s.cursor_row != s.view_bottom) {
    ++s.cursor_row;
    s.cursor_column = 1;
  }
}

void cursor_left() {
  TextScreen& s = state();
  if (s.cursor_column > s.columns) {
    s.cursor_column = s.columns;
  } else if (s.cursor_column > 1) {
    --s.cursor_column;
  } else if (inside_scroll_region(s.cursor_row) && s.cursor_row != s.view_top) {
    --s.cursor_row;
    s.cursor_column = s.columns;
  }
}

void control(char byte) {
  TextScreen& s = state();
  switch (byte) {
    case kBell:
      platform::console_write(std::string_view(&byte, 1));
      break;
    case kTab:
      do {
        put_glyph(' ');
      } while ((s.cursor_column - 1) % kTabWidth != 0);
      break;
    case kLineFeed:
    case kCarriageReturn:
      line_end();
      break;
    case kHome:
      s.cursor_row = s.view_top;
      s.cursor_column = 1;
      break;
    case kFormFeed:
      blank_screen();
      break;
    case kCursorRight:
      cursor_right();
      break;
    case kCursorLeft:
      cursor_left();
      break;
    case kCursorUp:
      if (inside_scroll_region(s.cursor_row) && s.cursor_row > s.view_top) --s.cursor_row;
      break;
    case kCursorDown:
      if (inside_scroll_region(s.cursor_row) && s.cursor_row < s.view_bottom) ++s.cursor_row;
      break;
    default:
      break;
  }
}

// A text of glyphs only that fits on the row goes into the store in one pass.
bool print_in_one_pass(std::string_view text) {
  TextScreen& s = state();
  if (s.cursor_column + static_cast<int>(text.size()) - 1 > s.columns) return false;
  if (std::any_of(text.begin(), text.end(), is_control)) return false;
  platform::VideoState& v = platform::video();
  std::uint8_t* cell = &v.memory[platform::cell_offset(s.cursor_row, s.cursor_column)];
  for (char byte : text) {
    *cell++ = static_cast<std::uint8_t>(byte);
    *cell++ = s.attribute;
  }
  s.cursor_column += static_cast<int>(text.size());
  return true;
}

void print(std::string_view text) {
  TextScreen& s = state();
  const int room = s.columns - s.cursor_column + 1;
  if (!text.empty() && static_cast<int>(text.size()) > room && s.cursor_column != 1) line_end();
  if (print_in_one_pass(text)) return;
  for (char byte : text) {
    if (is_control(byte)) {
      control(byte);
    } else {
      put_glyph(byte);
    }
  }
}

}  // namespace

TextScreen& text_screen() {
  return state();
}

void reset_text_screen() {
  state() = TextScreen{};
  platform::set_video_mode(platform::kWideColumns);
  platform::video().cursor_hidden = false;
}

void set_text_mode(std::optional<int> mode, Here where) {
  check_argument(mode, where);
  if (mode != 0) raise_error(error::kIllegalFunctionCall, where);
  first_use();
  // The display is always in colour text mode on page 0: nothing to do.
  sync_hardware_cursor();
}

void set_size(std::optional<int> columns, std::optional<int> rows, Here where) {
  check_argument(columns, where);
  check_argument(rows, where);
  TextScreen& s = state();
  const int new_columns = columns.value_or(s.columns);
  const int new_rows = rows.value_or(s.rows);
  if (new_columns != platform::kWideColumns && new_columns != platform::kNarrowColumns) {
    raise_error(error::kIllegalFunctionCall, where);
  }
  // The display has no character sets for 43 or 50 rows.
  if (new_rows != kScreenRows) raise_error(error::kIllegalFunctionCall, where);
  first_use();
  if (new_columns != s.columns) {
    platform::set_video_mode(new_columns);
    s.columns = new_columns;
    s.view_top = 1;
    s.view_bottom = s.rows - 1;
    s.cursor_row = 1;
    s.cursor_column = 1;
  }
  sync_hardware_cursor();
}

void clear_screen(Here) {
  first_use();
  blank_screen();
  sync_hardware_cursor();
}

void set_color(std::optional<int> foreground, std::optional<int> background,
               std::optional<int> border, Here where) {
  check_argument(foreground, where);
  check_argument(background, where);
  check_argument(border, where);
  if (!foreground && !background && !border) raise_error(error::kIllegalFunctionCall, where);
  if (foreground > kLargestForeground || background > kLargestBackground ||
      border > kLargestBorder) {
    raise_error(error::kIllegalFunctionCall, where);
  }
  first_use();
  TextScreen& s = state();
  if (foreground) s.foreground = *foreground;
  if (background) s.background = *background;
  // Only CGA-type displays show a border: ours checks the value and no more.
  const bool blink = s.foreground >= kBlinkingForegrounds;
  s.attribute = platform::CellAttribute::of(s.foreground, s.background, blink).byte;
  sync_hardware_cursor();
}

void locate(std::optional<int> row, std::optional<int> column, Here where) {
  check_argument(row, where);
  check_argument(column, where);
  TextScreen& s = state();
  if (row && (*row < 1 || *row > s.rows)) raise_error(error::kIllegalFunctionCall, where);
  if (column && (*column < 1 || *column > s.columns)) {
    raise_error(error::kIllegalFunctionCall, where);
  }
  first_use();
  if (row) s.cursor_row = *row;
  if (column) s.cursor_column = *column;
  sync_hardware_cursor();
}

bool printing_on_screen() {
  return platform::stdout_is_console();
}

void print_text(std::string_view text, Here) {
  if (!printing_on_screen()) {
    platform::write_stdout(text);
    return;
  }
  first_use();
  print(text);
  sync_hardware_cursor();
}

void print_line(std::string_view text, Here) {
  if (!printing_on_screen()) {
    platform::write_stdout(text);
    platform::write_stdout(kCrLf);
    return;
  }
  first_use();
  print(text);
  line_end();
  sync_hardware_cursor();
}

void restore_text_screen() {
  TextScreen& s = state();
  if (!s.used) return;
  if (s.columns != platform::kWideColumns) platform::reset_video();
  platform::video().cursor_hidden = false;
}

}  // namespace console
