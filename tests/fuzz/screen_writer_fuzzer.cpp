// The screen writer against a terminal emulator (libvterm): screens changed
// by a script, bands of rows moved up and down among the changes, each
// update fed to the emulator, which must then show display memory cell for
// cell, and the terminal's own colours beyond it.
// One input: an option byte (bit 0: a terminal larger than the display), then
// steps, each an operation byte and its arguments:
//   0 top bottom distance  a band of rows moved (distance's bit 7: down)
//   1 count (at at character attribute)*count  cells changed
//   2 from to  a row copied over another
//   3  an update, checked
#include <vterm.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc_palette.h"
#include "platform/terminal/terminal_screen_writer.h"

namespace {

// A script read from the input changes display memory, and the writer turns that memory into bytes
// for the emulator, whose screen is then compared with it. Writer and emulator live through the
// whole input, so an update builds on what the earlier ones left on the screen. Steps between two
// updates touch memory alone, so one update may have to carry several changes together.
constexpr int kRows = platform::kRows;
constexpr int kColumns = platform::kWideColumns;
constexpr platform::TerminalSize kLarger{100, 30};
constexpr std::size_t kMostCellsAStep = 32;

using Memory = std::array<std::uint8_t, platform::kDisplayMemoryBytes>;

class Script {
 public:
  explicit Script(std::string_view bytes) : bytes_(bytes) {}
  bool done() const { return bytes_.empty(); }
  std::uint8_t next() {
    // An exhausted script yields zeros, so a step cut short still gets its arguments and the loop
    // over the steps ends.
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }

 private:
  std::string_view bytes_;
};

// Rows count from 1, and a cell is two bytes, the character and then its attribute.
void copy_row(Memory& memory, const Memory& source, int from, int to) {
  for (int column = 0; column < kColumns; ++column) {
    const std::size_t at = 2 * ((to - 1) * kColumns + column);
    const std::size_t source_at = 2 * ((from - 1) * kColumns + column);
    memory[at] = source[source_at];
    memory[at + 1] = source[source_at + 1];
  }
}

void move_band(Memory& memory, Script& script) {
  // The band has at least two rows: top is 1 to kRows - 1, and bottom is top + 1 to kRows.
  const int top = 1 + script.next() % (kRows - 1);
  const int bottom = top + 1 + script.next() % (kRows - top);
  const std::uint8_t distance_byte = script.next();
  // The span is shorter than the band, so some row is always moved. With top 3, bottom 6 and byte
  // 0x82, 130 % 3 gives a span of 2 and bit 7 makes the distance -2: rows 5 and 6 take rows 3 and
  // 4, which keep their own text.
  const int span = 1 + distance_byte % (bottom - top);
  const int distance = (distance_byte & 0x80) != 0 ? -span : span;
  // Rows are read from this copy, since an earlier turn of the loop may have overwritten the row a
  // later one needs.
  const Memory before = memory;
  for (int row = top; row <= bottom; ++row) {
    const int from = row + distance;
    if (from >= top && from <= bottom) copy_row(memory, before, from, row);
  }
}

// The colour comes by value because the conversion rewrites it in place, from an index or a
// default to RGB.
bool same_colour(const VTermScreen* screen, VTermColor color, platform::Rgb want) {
  vterm_screen_convert_color_to_rgb(screen, &color);
  return color.rgb.red == want.red && color.rgb.green == want.green && color.rgb.blue == want.blue;
}

void check(VTermScreen* screen, const Memory& memory, platform::TerminalSize size) {
  for (int row = 1; row <= size.height; ++row) {
    for (int column = 1; column <= size.width; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
      // The emulator holds 0 for a cell with no character, which looks the same as a blank.
      const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      if (row > kRows || column > kColumns) {
        if (shown != U' ' || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) std::abort();
        continue;
      }
      const std::size_t at = 2 * ((row - 1) * kColumns + (column - 1));
      const std::uint8_t attribute = memory[at + 1];
      if (shown != platform::cp437::to_unicode(memory[at])) std::abort();
      // Attribute 0x9E is foreground 14 from the low four bits, background 1 from bits 4 to 6, and
      // blinking from bit 7.
      if (!same_colour(screen, cell.fg, platform::pc_color(attribute & 0x0F))) std::abort();
      if (!same_colour(screen, cell.bg, platform::pc_color((attribute >> 4) & 0x07))) std::abort();
      if ((cell.attrs.blink != 0) != ((attribute & 0x80) != 0)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(std::string_view(reinterpret_cast<const char*>(data), size));
  const platform::TerminalSize terminal =
      (script.next() & 1) != 0 ? kLarger : platform::TerminalSize{};
  VTerm* vterm = vterm_new(terminal.height, terminal.width);
  vterm_set_utf8(vterm, 1);
  VTermScreen* screen = vterm_obtain_screen(vterm);
  vterm_screen_reset(screen, 1);
  auto feed = [&](const std::string& bytes) {
    vterm_input_write(vterm, bytes.data(), bytes.size());
  };

  Memory memory{};
  // Row 1 is filled with A, row 2 with B and so on, so a row that ends up in the wrong place
  // shows.
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = static_cast<std::uint8_t>('A' + (i / 2 / kColumns));
    memory[i + 1] = 0x07;
  }
  platform::TerminalScreenWriter writer(platform::ColorMode::kTrueColor);
  feed(writer.repaint(platform::grid_from_display(memory, kColumns), terminal));
  check(screen, memory, terminal);
  while (!script.done()) {
    switch (script.next() % 4) {
      case 0:
        move_band(memory, script);
        break;
      case 1:
        for (std::size_t count = script.next() % kMostCellsAStep; count > 0; --count) {
          const std::size_t cell = (script.next() | (script.next() << 8)) % (kRows * kColumns);
          memory[2 * cell] = script.next();
          memory[2 * cell + 1] = script.next();
        }
        break;
      case 2: {
        const int from = 1 + script.next() % kRows;
        const int to = 1 + script.next() % kRows;
        // The source is a copy, as in move_band, so that reading and writing do not share one
        // array.
        copy_row(memory, Memory(memory), from, to);
        break;
      }
      default:
        feed(writer.update(platform::grid_from_display(memory, kColumns), terminal));
        check(screen, memory, terminal);
        break;
    }
  }
  // Checks what changed after the script's last update, and that an update with nothing new leaves
  // the screen right.
  feed(writer.update(platform::grid_from_display(memory, kColumns), terminal));
  check(screen, memory, terminal);
  vterm_free(vterm);
  return 0;
}
