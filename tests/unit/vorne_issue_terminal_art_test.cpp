// unpack's UTF-8 art shown in a terminal (libvterm, as the end-to-end tests
// use it): every cell shows its glyph, and this tool's glyph sequence is
// skipped, leaving its look-alike.
#include <gtest/gtest.h>
#include <vterm.h>

#include <filesystem>
#include <string>

#include "platform/cp437.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/image_file.h"

namespace {

constexpr int kColumns = 80, kRows = 25;

TEST(VorneIssueTerminalArt, ATerminalShowsEveryGlyphOfUnpackedArt) {
  vorne_issue::ScreenCells cells =
      vorne_issue::load_image(std::filesystem::path(VORNE_ISSUE_SAMPLE_DIR) / "vorne1.dat");
  // NUL glyphs, which go through the glyph sequence, in the middle of a row.
  for (int column = 30; column < 40; ++column) cells[2 * (5 * kColumns + column)] = 0;
  std::string art;
  // As a terminal's line discipline passes it on: each line end a CR LF.
  for (const char byte : vorne_issue::unpack_art(cells, vorne_issue::ArtEncoding::kUtf8)) {
    if (byte == '\n') art += '\r';
    art += byte;
  }
  ASSERT_NE(art.find(std::string(vorne_issue::kGlyphSequenceStart) + "0h "), std::string::npos);

  // One row more, so that the last line end does not scroll.
  VTerm* terminal = vterm_new(kRows + 1, kColumns);
  vterm_set_utf8(terminal, 1);
  VTermScreen* screen = vterm_obtain_screen(terminal);
  vterm_screen_reset(screen, 1);
  vterm_input_write(terminal, art.data(), art.size());
  int differences = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      const char32_t expected = platform::cp437::to_unicode(cells[2 * (row * kColumns + column)]);
      if (cell.chars[0] != expected && differences++ < 5) {
        ADD_FAILURE() << "row " << row + 1 << ", column " << column + 1 << ": U+" << std::hex
                      << cell.chars[0] << " for U+" << static_cast<std::uint32_t>(expected);
      }
    }
  }
  vterm_free(terminal);
  EXPECT_EQ(differences, 0);
}

}  // namespace
