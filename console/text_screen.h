// The 80x25 colour text screen the reader draws on: cursor, colours, the
// scroll region and the printing rules, over the platform's display memory.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>

#include "platform/cell_attribute.h"
#include "platform/pc_colours.h"

namespace console {

struct TextScreen {
  int columns = 80;
  int rows = 25;
  int view_top = 1;
  int view_bottom = 24;  // always rows - 1: the last row never scrolls
  int cursor_row = 1;
  int cursor_column = 1;  // columns + 1 means a wrap is pending
  // 16-31: foreground 0-15 blinking
  int foreground = platform::pc_colour::kLightGrey;
  int background = platform::pc_colour::kBlack;
  std::uint8_t attribute = platform::kBlankCellAttribute.byte;
  bool used = false;  // the first operation completes the set-up
};

TextScreen& text_screen();

// Back to the state found at program start (fresh display, nothing used).
void reset_text_screen();

using Here = std::source_location;

void set_text_mode(std::optional<int> mode, Here where = Here::current());
void set_size(std::optional<int> columns, std::optional<int> rows, Here where = Here::current());
void clear_screen(Here where = Here::current());
void set_color(std::optional<int> foreground, std::optional<int> background = std::nullopt,
               std::optional<int> border = std::nullopt, Here where = Here::current());
void locate(std::optional<int> row, std::optional<int> column, Here where = Here::current());
void print_text(std::string_view text, Here where = Here::current());
void print_line(std::string_view text, Here where = Here::current());

// False when printed text goes to redirected standard output instead.
bool printing_on_screen();

// The end of the program: the start-up geometry set again if it changed;
// the cursor shown again where the screen's cursor stands.
void restore_text_screen();

}  // namespace console
