// `pack` and `unpack`: any screen through ANSI art and back, byte for byte,
// and ANSI art drawn as the viewers of it draw it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "case_names.h"
#include "pack_cases.h"
#include "temp_directory.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/image_file.h"
#include "tools/vorne_issue/screen_text.h"

namespace {

using namespace std::string_literals;
using vorne_issue::ArtEncoding;
using vorne_issue::pack_art;
using vorne_issue::ScreenCells;
using vorne_issue::unpack_art;
using vorne_issue::WrapRule;

ScreenCells random_screen(std::mt19937& random) {
  ScreenCells cells;
  for (auto& byte : cells) byte = static_cast<std::uint8_t>(random());
  return cells;
}

// Every character in every attribute somewhere, the rest at random.
ScreenCells every_byte_screen() {
  std::mt19937 random(437);
  ScreenCells cells = random_screen(random);
  for (int k = 0; k < 256; ++k) {
    cells[2 * k] = static_cast<std::uint8_t>(k);
    cells[2 * k + 1] = static_cast<std::uint8_t>(255 - k);
    cells[2 * (k + 256) + 1] = static_cast<std::uint8_t>(k);
  }
  return cells;
}

const ArtEncoding kEncodings[] = {ArtEncoding::kCp437, ArtEncoding::kUtf8};

TEST(VorneIssuePack, AnyScreenComesBackByteForByte) {
  std::mt19937 random(1994);
  // A screen of ASCII glyphs too, which in UTF-8 is no different from code page 437.
  ScreenCells ascii;
  for (std::size_t k = 0; k < ascii.size(); k += 2) {
    ascii[k] = static_cast<std::uint8_t>('a' + k / 2 % 26);
    ascii[k + 1] = static_cast<std::uint8_t>(k / 160);
  }
  // And one whose bytes, read in a row, are UTF-8 (é, é ...).
  ScreenCells utf8_bytes;
  for (std::size_t k = 0; k < utf8_bytes.size(); k += 2) {
    utf8_bytes[k] = k % 4 == 0 ? 0xC3 : 0xA9;
    utf8_bytes[k + 1] = 0x1E;
  }
  std::vector<ScreenCells> screens = {every_byte_screen(), ascii, utf8_bytes};
  for (int k = 0; k < 40; ++k) screens.push_back(random_screen(random));
  for (const ArtEncoding encoding : kEncodings) {
    for (const ScreenCells& screen : screens) {
      const std::string art = unpack_art(screen, encoding);
      const vorne_issue::PackedArt packed = pack_art(art);
      EXPECT_EQ(packed.encoding, encoding);
      ASSERT_EQ(packed.cells, screen);
      EXPECT_TRUE(packed.notes.empty());
      EXPECT_EQ(vorne_issue::image_bytes(packed.cells), vorne_issue::image_bytes(screen));
    }
  }
}

TEST(VorneIssuePack, TheSampleImagesComeBackAsTheirFiles) {
  for (const char* name : {"vorne1.dat", "Vorne2.dat", "Vorne3.dat", "vrn-trky.dat"}) {
    const std::filesystem::path file = std::filesystem::path(VORNE_ISSUE_SAMPLE_DIR) / name;
    const ScreenCells cells = vorne_issue::load_image(file);
    for (const ArtEncoding encoding : kEncodings) {
      const std::string art = unpack_art(cells, encoding);
      EXPECT_EQ(vorne_issue::image_bytes(pack_art(art, {.encoding = encoding}).cells),
                read_bytes(file))
          << name;
    }
  }
}

TEST(VorneIssuePack, CodePageArtIsOneRunOfCellsThenASauceRecord) {
  const std::string art = unpack_art(every_byte_screen(), ArtEncoding::kCp437);
  ASSERT_GT(art.size(), 129u);
  const std::string sauce = art.substr(art.size() - 128);
  EXPECT_EQ(art[art.size() - 129], '\x1A');
  EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
  EXPECT_EQ(sauce[94], 1);   // character data
  EXPECT_EQ(sauce[95], 1);   // ANSI
  EXPECT_EQ(sauce[96], 80);  // columns
  EXPECT_EQ(sauce[97], 0);
  EXPECT_EQ(sauce[98], 25);  // rows
  EXPECT_EQ(sauce[99], 0);
  const std::string cells = art.substr(0, art.size() - 129);
  // The controls of the art programs appear only in this tool's sequences.
  for (char control : {'\r', '\n', '\x1A', '\x00', '\t', '\x07', '\x08'}) {
    EXPECT_EQ(cells.find(control), std::string::npos) << int(control);
  }
  // The file size field holds the bytes before the Ctrl-Z.
  const auto size = static_cast<std::uint8_t>(sauce[90]) | static_cast<std::uint8_t>(sauce[91])
                                                               << 8;
  EXPECT_EQ(size, cells.size());
}

TEST(VorneIssuePack, ControlGlyphsShowAsLookAlikesElsewhere) {
  ScreenCells screen = every_byte_screen();
  screen[0] = 0x1B;
  const std::string art = unpack_art(screen, ArtEncoding::kCp437);
  // The sequence, then the left arrow's look-alike, a left-pointing triangle.
  EXPECT_NE(art.find("\x1b[<27h\x11"), std::string::npos);
}

TEST(VorneIssuePack, TerminalTextOfAScreenPacksBack) {
  ScreenCells screen =
      vorne_issue::load_image(std::filesystem::path(VORNE_ISSUE_SAMPLE_DIR) / "vrn-trky.dat");
  for (std::size_t k = 0; k < screen.size(); k += 2) {
    if (screen[k] == 0) screen[k] = ' ';  // both are blanks as text
  }
  EXPECT_EQ(pack_art(vorne_issue::screen_to_ansi(screen)).cells, screen);
  // Also when every glyph is ASCII, which wraps as code page 437 art unless marked.
  for (std::size_t k = 0; k < screen.size(); k += 2)
    screen[k] = static_cast<std::uint8_t>('0' + k % 10);
  EXPECT_EQ(pack_art(vorne_issue::screen_to_ansi(screen)).cells, screen);
}

using pack_cases::DrawCase;

class VorneIssuePackDraws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(VorneIssuePackDraws, AsAnArtViewerDoes) {
  pack_cases::expect_cells(pack_art(GetParam().art, GetParam().options).cells, GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Art, VorneIssuePackDraws,
    ::testing::Values(
        DrawCase{"PlainText", "AB", {{1, 1, 'A', 0x07}, {1, 2, 'B', 0x07}, {1, 3, ' ', 0x07}}},
        DrawCase{"BoldIsBright", "\x1b[1;31;44mX", {{1, 1, 'X', 0x1C}}},
        DrawCase{
            "BlinkSetsTheTopBit", "\x1b[5;32mX\x1b[25mY", {{1, 1, 'X', 0x82}, {1, 2, 'Y', 0x02}}},
        DrawCase{"ResetAndDefaults",
                 "\x1b[1;33;41mA\x1b[0mB\x1b[1;33;41m\x1b[39;49mC",
                 {{1, 1, 'A', 0x4E}, {1, 2, 'B', 0x07}, {1, 3, 'C', 0x0F}}},
        DrawCase{"BrightColoursByNumber", "\x1b[93;104mX", {{1, 1, 'X', 0x9E}}},
        DrawCase{"IndexedAndDirectColours",
                 "\x1b[38;5;196mA\x1b[38;2;255;255;85;48;5;6mB",
                 {{1, 1, 'A', 0x04}, {1, 2, 'B', 0x3E}}},
        // 227 is cube (5,5,1): 255,255,95; 232 and 255 the darkest and lightest
        // greys, 8 and 238; 21 is cube (0,0,5). Past 255 a component still counts
        // in full: 1000,0,0 is nearer light red than red.
        DrawCase{"CubeGreysAndLargeComponents",
                 "\x1b[38;5;227mA\x1b[38;5;232mB\x1b[38;5;255;48;5;21mC\x1b[0;38;2;1000;0;0mD",
                 {{1, 1, 'A', 0x0E}, {1, 2, 'B', 0x00}, {1, 3, 'C', 0x1F}, {1, 4, 'D', 0x0C}}},
        DrawCase{"ReverseSwapsColours", "\x1b[34;47;7mX", {{1, 1, 'X', 0x17}}},
        DrawCase{"CursorForward", "A\x1b[5CB", {{1, 1, 'A', 0x07}, {1, 7, 'B', 0x07}}},
        DrawCase{"CursorPosition", "\x1b[3;10HX\x1b[HY", {{3, 10, 'X', 0x07}, {1, 1, 'Y', 0x07}}},
        DrawCase{"CursorUpBackDown",
                 "\x1b[5;5HX\x1b[2AY\x1b[3DZ\x1b[BW",
                 {{5, 5, 'X', 0x07}, {3, 6, 'Y', 0x07}, {3, 4, 'Z', 0x07}, {4, 5, 'W', 0x07}}},
        DrawCase{"CursorStopsAtTheEdges",
                 "\x1b[99C\x1b[9AX\x1b[99DY",
                 {{1, 80, 'X', 0x07}, {1, 1, 'Y', 0x07}},
                 {.wrap = WrapRule::kPending}},
        DrawCase{
            "HugeCountsStopAtTheEdges", "\x1b[2147483647C\x1b[99999999999AX", {{1, 80, 'X', 0x07}}},
        DrawCase{"SaveAndRestore", "\x1b[sABC\x1b[uX", {{1, 1, 'X', 0x07}, {1, 2, 'B', 0x07}}},
        DrawCase{"LineEnds", "AB\r\nC\nD\rE", {{2, 1, 'C', 0x07}, {3, 1, 'E', 0x07}}},
        DrawCase{"Tab", "A\tB", {{1, 9, 'B', 0x07}}},
        DrawCase{"WrapAfterColumn80",
                 std::string(81, 'x') + "y",
                 {{1, 80, 'x', 0x07}, {2, 1, 'x', 0x07}, {2, 2, 'y', 0x07}}},
        DrawCase{"AFullRowThenALineEndIsOneRow",
                 std::string(80, 'x') + "\r\ny",
                 {{2, 1, 'y', 0x07}, {3, 1, ' ', 0x07}},
                 {.wrap = WrapRule::kPending}},
        DrawCase{"SauceAfterCtrlZIsSkipped",
                 "A\x1A"
                 "SAUCE00 title",
                 {{1, 1, 'A', 0x07}, {1, 2, ' ', 0x07}}},
        DrawCase{"EraseDisplay", "abc\x1b[44m\x1b[2JX", {{1, 1, 'X', 0x17}, {25, 80, ' ', 0x17}}},
        DrawCase{"EraseToLineEnd",
                 "ABCD\x1b[3D\x1b[42m\x1b[K",
                 {{1, 1, 'A', 0x07}, {1, 2, ' ', 0x27}, {1, 80, ' ', 0x27}, {2, 1, ' ', 0x07}}},
        DrawCase{"CodePageBytesAreGlyphs",
                 "\x01\xDB\x82\x00\x7F"s,
                 {{1, 1, 0x01, 0x07},
                  {1, 2, 0xDB, 0x07},
                  {1, 3, 0x82, 0x07},
                  {1, 4, 0x00, 0x07},
                  {1, 5, 0x7F, 0x07}},
                 {.encoding = ArtEncoding::kCp437}},
        DrawCase{"CodePageArtIsNoUtf8",
                 "\xDB\xDB\xB2\xC4\xC4",
                 {{1, 1, 0xDB, 0x07}, {1, 3, 0xB2, 0x07}, {1, 5, 0xC4, 0x07}}},
        DrawCase{"Utf8CharactersAreTheirGlyphs",
                 "\u263A\u2588\u00E9\u2302\u00A0 ",
                 {{1, 1, 0x01, 0x07},
                  {1, 2, 0xDB, 0x07},
                  {1, 3, 0x82, 0x07},
                  {1, 4, 0x7F, 0x07},
                  {1, 5, 0xFF, 0x07},
                  {1, 6, 0x20, 0x07}}},
        // An overlong '!' and a surrogate are no UTF-8: the bytes are glyphs.
        DrawCase{"OverlongFormsAreNoUtf8",
                 "\xC3\xA9\xC0\xA1X",
                 {{1, 1, 0xC3, 0x07},
                  {1, 2, 0xA9, 0x07},
                  {1, 3, 0xC0, 0x07},
                  {1, 4, 0xA1, 0x07},
                  {1, 5, 'X', 0x07}}},
        DrawCase{"SurrogatesAreNoUtf8",
                 "\xC3\xA9\xED\xA0\x80",
                 {{1, 1, 0xC3, 0x07}, {1, 3, 0xED, 0x07}, {1, 4, 0xA0, 0x07}, {1, 5, 0x80, 0x07}}},
        // Read as UTF-8 all the same, each byte that is no character is unknown.
        DrawCase{"InvalidUtf8ReadAsUtf8",
                 "\xC3\xA9\xC0\xA1X\xED\xA0\x80Y",
                 {{1, 1, 0x82, 0x07},
                  {1, 2, '?', 0x07},
                  {1, 3, '?', 0x07},
                  {1, 4, 'X', 0x07},
                  {1, 5, '?', 0x07},
                  {1, 6, '?', 0x07},
                  {1, 7, '?', 0x07},
                  {1, 8, 'Y', 0x07},
                  {1, 9, ' ', 0x07}},
                 {.encoding = ArtEncoding::kUtf8}},
        DrawCase{"Utf8ReadAsCodePage",
                 "\u2588",
                 {{1, 1, 0xE2, 0x07}, {1, 2, 0x96, 0x07}, {1, 3, 0x88, 0x07}},
                 {.encoding = ArtEncoding::kCp437}},
        // As earlier versions wrote it, and as now.
        DrawCase{"TheToolsGlyphSequence",
                 "\x1b[<27~\x11\x1b[<13~\x0E\x1b[<27h\x11\x1b[<0h ",
                 {{1, 1, 0x1B, 0x07}, {1, 2, 0x0D, 0x07}, {1, 3, 0x1B, 0x07}, {1, 4, 0x00, 0x07}}},
        DrawCase{"OtherSequencesDrawNothing",
                 "\x1b[?7hA\x1b[=1hB\x1b"
                 "cC\x1b[1;2;3tD",
                 {{1, 1, 'A', 0x07}, {1, 2, 'B', 0x07}, {1, 3, 'C', 0x07}, {1, 4, 'D', 0x07}}}));

TEST(VorneIssuePack, WhatDoesNotFitIsNoted) {
  std::string art;
  for (int row = 0; row < 30; ++row) art += "row\r\n";
  art += "\u20AC";  // no glyph for the euro sign
  const vorne_issue::PackedArt packed = pack_art(art);
  EXPECT_EQ(packed.notes,
            (std::vector<vorne_issue::ArtNote>{
                {26, 1, "the art runs to row 31; what is below row 25 is dropped"},
                {31, 1, "\"\u20AC\" (U+20AC) has no code page 437 glyph and became \"?\""}}));
  EXPECT_EQ(packed.cells[2 * 24 * 80], 'r');
}

}  // namespace
