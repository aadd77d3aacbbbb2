// The screen writer's picture of the terminal against a real terminal
// emulator's (libvterm, as the end-to-end tests use): random screens, bands
// of rows moved by random distances, in terminals of the display's size and
// larger. After every update libvterm shows display memory cell for cell,
// and beyond it the terminal's own colours.
#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/terminal_screen_writer.h"
#include "vga_palette.h"

namespace {

using platform::ColorMode;
using platform::TerminalScreenWriter;

// Display memory is read as kRows rows of kColumns cells, two bytes a cell: the character, then
// its attribute.
constexpr int kRows = platform::kRows;
constexpr int kColumns = platform::kWideColumns;

using Memory = std::array<std::uint8_t, platform::kDisplayMemoryBytes>;

// Owns one libvterm terminal. The screen layer belongs to that terminal and is not freed on its
// own; copying is deleted because two owners would free the same terminal.
class Emulator {
 public:
  // UTF-8 has to be on before the first bytes are fed, or characters beyond ASCII would be read
  // byte by byte. libvterm also needs the screen reset once before use.
  Emulator(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vterm_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

  // Rows and columns count from 1 here and from 0 in libvterm, so row 1, column 1 is position 0,0.
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

  // Takes the colour by value because the conversion overwrites it in place; indexed and default
  // colours become RGB too.
  vga::Rgb rgb(VTermColor color) const {
    vterm_screen_convert_color_to_rgb(screen_, &color);
    return {color.rgb.red, color.rgb.green, color.rgb.blue};
  }

 private:
  VTerm* vterm_;
  VTermScreen* screen_;
};

// An ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
// at the first wrong cell.
void expect_shows(const Emulator& emulator, const Memory& memory, platform::TerminalSize size) {
  for (int row = 1; row <= size.height; ++row) {
    for (int column = 1; column <= size.width; ++column) {
      const VTermScreenCell cell = emulator.cell(row, column);
      // libvterm reports 0 for a cell that holds no character; it counts as a blank.
      const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      if (row > kRows || column > kColumns) {
        ASSERT_EQ(shown, U' ') << row << "," << column;
        ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << row << "," << column;
        continue;
      }
      // Row 1, column 3 gives 2 * (0 + 2) = 4: character in byte 4, attribute in byte 5.
      const std::size_t at = 2 * ((row - 1) * kColumns + (column - 1));
      ASSERT_EQ(shown, platform::cp437::to_unicode(memory[at])) << row << "," << column;
      const std::uint8_t attribute = memory[at + 1];
      // The low four bits are the foreground, the next three the background, the top bit blinking:
      // 0x9B is colour 11 on 1, blinking.
      ASSERT_EQ(emulator.rgb(cell.fg), vga::kPalette[attribute & 0x0F]) << row << "," << column;
      ASSERT_EQ(emulator.rgb(cell.bg), vga::kPalette[(attribute >> 4) & 0x07])
          << row << "," << column;
      ASSERT_EQ(cell.attrs.blink != 0, (attribute & 0x80) != 0) << row << "," << column;
    }
  }
}

// When rows move within one screen, the source must be a copy taken before the move, or rows
// already overwritten would be read again.
void put_row(Memory& memory, int row, const Memory& source, int source_row) {
  for (int column = 0; column < kColumns; ++column) {
    const std::size_t to = 2 * ((row - 1) * kColumns + column);
    const std::size_t from = 2 * ((source_row - 1) * kColumns + column);
    memory[to] = source[from];
    memory[to + 1] = source[from + 1];
  }
}

// Writer and emulator live through all rounds of a size, so each update builds on what the earlier
// ones left. The fixed seed makes a failing round repeatable.
TEST(TerminalScreenWriterInAnEmulator, RandomScreensAndRowMovesShowExactly) {
  for (const platform::TerminalSize size : {platform::TerminalSize{}, {100, 30}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::mt19937 random(1987);
    auto uniform = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Few characters and colours, so that rows repeat and runs of equal cells occur.
    auto random_cell = [&](Memory& memory, std::size_t cell) {
      memory[2 * cell] = static_cast<std::uint8_t>(uniform(0, 3) == 0 ? ' ' : uniform(0, 255));
      // Gives 0x00, 0x1B, 0x36 or 0x51, each with or without the blink bit; the largest, 0xD1,
      // still fits a byte.
      memory[2 * cell + 1] = static_cast<std::uint8_t>(uniform(0, 3) * 0x1B + uniform(0, 1) * 0x80);
    };
    Memory memory{};
    for (std::size_t cell = 0; cell < memory.size() / 2; ++cell) random_cell(memory, cell);
    TerminalScreenWriter writer(ColorMode::kTrueColor);
    Emulator emulator(size.height, size.width);
    emulator.feed(writer.repaint(platform::grid_from_display(memory, kColumns), size));
    ASSERT_NO_FATAL_FAILURE(expect_shows(emulator, memory, size));
    int moves = 0;
    for (int round = 0; round < 300; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      // Kinds 0 to 3 move a band, 4 replaces the whole screen, and 5 leaves only the single-cell
      // changes below.
      const int kind = uniform(0, 5);
      if (kind <= 3) {
        // A band moved: its rows from `distance` rows below (or above), new rows coming in.
        const Memory before = memory;
        // The band has at least two rows and the distance is less than its height, so at least one
        // old row survives. With top 5, bottom 8 and distance 3, row 5 gets old row 8 and rows 6
        // to 8 are new.
        const int top = uniform(1, kRows - 1);
        const int bottom = uniform(top + 1, kRows);
        const int distance = uniform(1, bottom - top) * (uniform(0, 1) == 0 ? 1 : -1);
        for (int row = top; row <= bottom; ++row) {
          const int from = row + distance;
          if (from >= top && from <= bottom) {
            put_row(memory, row, before, from);
          } else if (kind == 0) {
            put_row(memory, row, before, uniform(1, kRows));  // a repeated row
          } else {
            for (int column = 0; column < kColumns; ++column) {
              random_cell(memory, static_cast<std::size_t>((row - 1) * kColumns + column));
            }
          }
        }
      } else if (kind == 4) {
        for (std::size_t cell = 0; cell < memory.size() / 2; ++cell) random_cell(memory, cell);
      }
      // Up to 20 stray cells spoil the exact match of a moved band. With kind 5 and a count of 0
      // the update gets an unchanged screen.
      for (int k = uniform(0, 20); k > 0; --k) {
        random_cell(memory, static_cast<std::size_t>(uniform(0, kRows * kColumns - 1)));
      }
      const std::string out = writer.update(platform::grid_from_display(memory, kColumns), size);
      // This sequence resets the scrolling margins, so it marks an update that used a scroll
      // region.
      if (out.find("\x1b[r") != std::string::npos) ++moves;
      emulator.feed(out);
      ASSERT_NO_FATAL_FAILURE(expect_shows(emulator, memory, size));
    }
    // About 200 of the 300 rounds move a band. A writer that merely redrew changed cells would
    // pass every comparison above and fail here.
    EXPECT_GT(moves, 100);
  }
}

}  // namespace
