// `pack` on art as the scene's tools make it: the wrap after the last column,
// the SAUCE record, iCE colours and bright backgrounds, the strings and
// sequences that draw nothing, PabloDraw's colours, concealed text, wide
// characters; what it warns of, and the files it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "art_fixtures.h"
#include "case_names.h"
#include "pack_cases.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/tool_error.h"

namespace {

using art_fixtures::with_sauce;
using pack_cases::DrawCase;
using vorne_issue::ArtEncoding;
using vorne_issue::ArtNote;
using vorne_issue::BrightBackground;
using vorne_issue::pack_art;
using vorne_issue::WrapRule;

class VorneIssueArtScene : public ::testing::TestWithParam<DrawCase> {};

TEST_P(VorneIssueArtScene, DrawsAsTheArtsToolsDo) {
  pack_cases::expect_cells(pack_art(GetParam().art, GetParam().options).cells, GetParam().cells);
}

const std::string kFullRow(80, 'x');

INSTANTIATE_TEST_SUITE_P(
    Rules, VorneIssueArtScene,
    ::testing::Values(
        // Code page 437 art: the 80th glyph starts the next row, so a line end
        // after it leaves a blank row, and a move up goes back to the full one.
        DrawCase{"CodePageArtWrapsAtOnce",
                 kFullRow + "\r\ny",
                 {{1, 80, 'x', 0x07}, {2, 1, ' ', 0x07}, {3, 1, 'y', 0x07}}},
        DrawCase{"AfterTheWrapTheCursorIsOnTheNextRow", kFullRow + "\x1b[AZ", {{1, 1, 'Z', 0x07}}},
        // UTF-8 text wraps as a terminal does, at the next glyph.
        DrawCase{"Utf8TextWrapsAsATerminal",
                 "\u2588" + std::string(79, 'x') + "\r\ny",
                 {{1, 1, 0xDB, 0x07}, {2, 1, 'y', 0x07}, {3, 1, ' ', 0x07}}},
        DrawCase{"TheWrapCanBeForced",
                 "\u2588" + std::string(79, 'x') + "\r\ny",
                 {{2, 1, ' ', 0x07}, {3, 1, 'y', 0x07}},
                 {.wrap = WrapRule::kImmediate}},
        // The SAUCE record's width.
        DrawCase{"ArtOf16ColumnsWrapsThere",
                 with_sauce(std::string(20, 'x') + "y", {.width = 16}),
                 {{1, 16, 'x', 0x07}, {1, 17, ' ', 0x07}, {2, 4, 'x', 0x07}, {2, 5, 'y', 0x07}}},
        DrawCase{"ArtOf40ColumnsWrapsThere",
                 with_sauce(std::string(40, 'a') + "\r\nb\x1b[99CX", {.width = 40}),
                 {{1, 40, 'a', 0x07},
                  {1, 41, ' ', 0x07},
                  {2, 1, ' ', 0x07},
                  {3, 1, 'b', 0x07},
                  {3, 40, 'X', 0x07},
                  {3, 41, ' ', 0x07}}},
        DrawCase{"ArtWiderThanTheScreenLosesTheRest",
                 with_sauce(std::string(100, 'w') + "z", {.width = 160}),
                 {{1, 80, 'w', 0x07}, {2, 1, ' ', 0x07}}},
        DrawCase{"NoWidthIs80Columns",
                 with_sauce(kFullRow + "y", {.width = 0}),
                 {{1, 80, 'x', 0x07}, {2, 1, 'y', 0x07}}},
        // Found at the end of the file, with no Ctrl-Z before it: none of it is drawn.
        DrawCase{"ASauceRecordWithoutCtrlZ",
                 with_sauce("AB", {}, false),
                 {{1, 2, 'B', 0x07}, {1, 3, ' ', 0x07}, {2, 1, ' ', 0x07}}},
        DrawCase{"CommentsAndASauceRecordWithoutCtrlZ",
                 with_sauce("AB", {.comment_lines = 2}, false),
                 {{1, 2, 'B', 0x07}, {1, 3, ' ', 0x07}, {2, 1, ' ', 0x07}}},
        // The art editors that write it save code page 437.
        DrawCase{"ASauceRecordMeansCodePage437",
                 with_sauce("\xC3\xA9", {}),
                 {{1, 1, 0xC3, 0x07}, {1, 2, 0xA9, 0x07}}},
        // In iCE colours blinking is a bright background, which is stored as the
        // blink bit over the colour at normal intensity, or as that colour alone.
        DrawCase{"IceColoursStoredAsBlink",
                 with_sauce("\x1b[5;44mX\x1b[0;1;5;31;42mY", {.ice_colours = true}),
                 {{1, 1, 'X', 0x97}, {1, 2, 'Y', 0xAC}}},
        DrawCase{"IceColoursMadeDark",
                 with_sauce("\x1b[5;44mX\x1b[0;1;5;31;42mY", {.ice_colours = true}),
                 {{1, 1, 'X', 0x17}, {1, 2, 'Y', 0x2C}},
                 {.bright_background = BrightBackground::kDark}},
        DrawCase{"BlinkWithoutIceColoursBlinks",
                 "\x1b[5;44mX",
                 {{1, 1, 'X', 0x97}},
                 {.bright_background = BrightBackground::kDark}},
        // Light blue, white, yellow and dark grey: blue, light grey, brown and black.
        DrawCase{"BrightBackgroundsMadeDark",
                 "\x1b[104mA\x1b[107mB\x1b[103mC\x1b[100mD",
                 {{1, 1, 'A', 0x17}, {1, 2, 'B', 0x77}, {1, 3, 'C', 0x67}, {1, 4, 'D', 0x07}},
                 {.bright_background = BrightBackground::kDark}},
        DrawCase{"IceColoursByTheirModeSequence",
                 "\x1b[?33h\x1b[5;41mX\x1b[?33lY",
                 {{1, 1, 'X', 0x47}, {1, 2, 'Y', 0xC7}},
                 {.bright_background = BrightBackground::kDark}},
        // Strings and designations are skipped whole, and an ESC inside a
        // sequence starts the next one.
        DrawCase{"StringsAreSkippedWhole",
                 "\x1b]0;title\aA\x1b]8;;http://x\x1b\\B\x1bPq#0;1\x1b\\C\x1b_apc\aD"
                 "\x1b^pm\x1b\\E\x1bXsos\aF",
                 {{1, 1, 'A', 0x07},
                  {1, 2, 'B', 0x07},
                  {1, 3, 'C', 0x07},
                  {1, 4, 'D', 0x07},
                  {1, 5, 'E', 0x07},
                  {1, 6, 'F', 0x07},
                  {1, 7, ' ', 0x07}}},
        DrawCase{"DesignationsAreSkippedWhole",
                 "\x1b(BA\x1b)0B\x1b%GC\x1b#8D",
                 {{1, 1, 'A', 0x07},
                  {1, 2, 'B', 0x07},
                  {1, 3, 'C', 0x07},
                  {1, 4, 'D', 0x07},
                  {1, 5, ' ', 0x07}}},
        DrawCase{"AnEscapeCutsASequenceShort",
                 "\x1b[31\x1b[32mX\x1b]0;ti\x1b[34mY",
                 {{1, 1, 'X', 0x02}, {1, 2, 'Y', 0x01}, {1, 3, ' ', 0x07}}},
        DrawCase{"IntermediatesMakeOtherFunctions", "\x1b[5;5H\x1b[2 AX", {{5, 5, 'X', 0x07}}},
        // A sequence is read up to 1024 bytes before its final byte, ESC included.
        DrawCase{"ASequenceOf1024BytesIsRead",
                 "\x1b[" + std::string(1020, '0') + "31mX",
                 {{1, 1, 'X', 0x04}}},
        DrawCase{"ALongerSequenceIsSkippedWhole",
                 "\x1b[" + std::string(1021, '0') + "31mX\x1b[32mY",
                 {{1, 1, 'X', 0x07}, {1, 2, 'Y', 0x02}}},
        DrawCase{"SaveAndRestoreByEsc7And8",
                 "AB\x1b"
                 "7\x1b[5CX\x1b"
                 "8Y",
                 {{1, 3, 'Y', 0x07}, {1, 8, 'X', 0x07}}},
        // PabloDraw's 24-bit colours, as the nearest of the 16; bold brightens only
        // the colours SGR 30-37 name.
        DrawCase{"PabloDrawColours",
                 "\x1b[1;255;85;85tA\x1b[0;0;0;170tB\x1b[0mC",
                 {{1, 1, 'A', 0x0C}, {1, 2, 'B', 0x1C}, {1, 3, 'C', 0x07}}},
        DrawCase{"BoldLeavesGivenColours",
                 "\x1b[1m\x1b[1;170;0;0tA\x1b[0;1;38;5;4mB\x1b[0;1;38;2;0;170;0mC\x1b[0;1;31mD",
                 {{1, 1, 'A', 0x04}, {1, 2, 'B', 0x01}, {1, 3, 'C', 0x02}, {1, 4, 'D', 0x0C}}},
        // Concealed text has its background's colour.
        DrawCase{"ConcealedText",
                 "\x1b[8;31;44mA\x1b[28mB\x1b[0;8;104mC",
                 {{1, 1, 'A', 0x11}, {1, 2, 'B', 0x14}, {1, 3, 'C', 0x91}}},
        // Wide characters take two cells; one that would start in the last column
        // starts the next row.
        DrawCase{"WideCharactersTakeTwoCells",
                 "\u4e2dA\uff21B",
                 {{1, 1, '?', 0x07},
                  {1, 2, ' ', 0x07},
                  {1, 3, 'A', 0x07},
                  {1, 4, '?', 0x07},
                  {1, 5, ' ', 0x07},
                  {1, 6, 'B', 0x07}}},
        DrawCase{"AWideCharacterIsNotSplit",
                 std::string(79, 'x') + "\u4e2dz",
                 {{1, 79, 'x', 0x07}, {1, 80, ' ', 0x07}, {2, 1, '?', 0x07}, {2, 3, 'z', 0x07}}}));

struct NoteCase {
  std::string name;
  std::string art;
  std::vector<ArtNote> notes;
  vorne_issue::PackOptions options = {};
};

class VorneIssueArtNotes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(VorneIssueArtNotes, SayWhatChangedAndWhere) {
  EXPECT_EQ(pack_art(GetParam().art, GetParam().options).notes, GetParam().notes);
}

const std::string kBlinkNote =
    " a bright background (iCE colours), which the screen cannot show: it shows the colour at "
    "normal intensity, blinking; --ice dark keeps the colour and drops the "
    "blinking";
const std::string kDarkNote =
    " a bright background (iCE colours), which the screen cannot show: each has the colour at "
    "normal intensity instead";
const std::string kPushNote =
    "the line ends right after its row's last column, where the next row began at once: the line "
    "end moves down one more row, and what follows with it";
const std::string kPendingAdvice =
    "; --wrap pending keeps the line end on the row, as a terminal does";
const std::string kNoGlyph = " has no code page 437 glyph and became \"?\"";

// Places are the input's lines and columns from 1: a column is a character of
// UTF-8 art and a byte of code page 437 art.
INSTANTIATE_TEST_SUITE_P(
    Notes, VorneIssueArtNotes,
    ::testing::Values(
        NoteCase{"NothingLost", "\x1b[1;31mAB\r\n", {}},
        // Nothing is drawn past column 80, so the note is the file's.
        NoteCase{"ColumnsRightOfTheScreen",
                 with_sauce("x", {.width = 160}),
                 {{0, 0,
                   "its SAUCE record makes the art 160 columns wide; the 80 columns right of "
                   "column 80 are dropped"}}},
        NoteCase{"GlyphsRightOfTheScreen",
                 with_sauce("ab\r\n" + std::string(85, 'x'), {.width = 160}),
                 {{2, 81,
                   "its SAUCE record makes the art 160 columns wide; the 80 columns right of "
                   "column 80 are dropped"}}},
        NoteCase{"RowsBelowTheScreen",
                 std::string(26, '\n') + "\x1b[3Cx",
                 {{27, 5, "the art runs to row 27; what is below row 25 is dropped"}}},
        // Counted on the screen as it ends: a cell drawn over is not counted,
        // nor told as the first.
        NoteCase{"BrightBackgrounds",
                 "\x1b[104mAB\x1b[0mC\x1b[5;41mD\x1b[103mE\x1b[0m\rF",
                 {{1, 8, "2 cells have" + kBlinkNote}}},
        NoteCase{"BrightBackgroundsMadeDark",
                 "x\r\n\x1b[104mA",
                 {{2, 7, "1 cell has" + kDarkNote}},
                 {.bright_background = BrightBackground::kDark}},
        NoteCase{"IceColours",
                 with_sauce("\x1b[5;41mAB\x1b[0mC", {.ice_colours = true}),
                 {{1, 8, "2 cells have" + kBlinkNote}}},
        // An erase paints the cells: told at the sequence that erases.
        NoteCase{"ABrightErase", "\x1b[104m\x1b[2J", {{1, 7, "2000 cells have" + kBlinkNote}}},
        NoteCase{
            "AWideCharacterWithoutAGlyph", "\u4e2d", {{1, 1, "\"\u4e2d\" (U+4E2D)" + kNoGlyph}}},
        // Columns of UTF-8 art are characters, not bytes.
        NoteCase{"CharactersWithoutGlyphs",
                 "\u00e9\u00e9\u20ac\r\n\u20ac\U0001F600",
                 {{1, 3, "\"\u20ac\" (U+20AC)" + kNoGlyph + ", as 2 other characters did"}}},
        NoteCase{"AByteThatIsNoUtf8",
                 "ab\xC0!",
                 {{1, 3, "the byte C0 is no UTF-8 and became \"?\""}},
                 {.encoding = ArtEncoding::kUtf8}},
        // A full row of code page 437 art started the next; its CR LF then
        // moves down again, told at the line's end.
        NoteCase{"ALineEndAfterAFullRow",
                 "top\r\n" + kFullRow + "\x1b[0m\r\nnext",
                 {{2, 85, kPushNote + kPendingAdvice}}},
        NoteCase{"LineEndsAfterFullRows",
                 kFullRow + "\n" + kFullRow + "\r\n.",
                 {{1, 81, kPushNote + " (2 lines end so)" + kPendingAdvice}}},
        // The cursor moved after the full row: the line end is no surprise.
        NoteCase{"AFullRowThenText", kFullRow + "\rab\r\n" + kFullRow + "\x1b[A\r\nc", {}},
        // Nothing is drawn lower for it: at the art's end, or before a move
        // to a place of its own.
        NoteCase{"AFullRowAtTheEnd", "top\r\n" + kFullRow + "\r\n\x1b[0m", {}},
        NoteCase{"AFullRowThenAPlacedLine",
                 kFullRow + "\r\n\x1b[2;1H" + kFullRow + "\r\n\x1b[uback",
                 {}},
        NoteCase{"AFullRowWrappingPending", kFullRow + "\r\n", {}, {.wrap = WrapRule::kPending}},
        // UTF-8 text wraps as a terminal does unless told otherwise.
        NoteCase{"AFullRowOfUtf8", std::string(79, 'x') + "\u2588\r\n", {}}));

// A second of a tone as a WAV file: a header, then 16-bit samples.
std::string sound_file() {
  const auto word = [](unsigned value, int bytes) {
    return art_fixtures::little_endian(value, bytes);
  };
  std::string samples;
  for (int k = 0; k < 8000; ++k) {
    const double level = 8000 * std::sin(k * 2 * 3.14159265358979 * 440 / 8000);
    samples += word(static_cast<unsigned>(static_cast<int>(level)) & 0xFFFF, 2);
  }
  return "RIFF" + word(36 + static_cast<unsigned>(samples.size()), 4) + "WAVEfmt " + word(16, 4) +
         word(1, 2) + word(1, 2) + word(8000, 4) + word(16000, 4) + word(2, 2) + word(16, 2) +
         "data" + word(static_cast<unsigned>(samples.size()), 4) + samples;
}

std::string noise(std::size_t size) {
  std::mt19937 random(16);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Control glyphs, the art of a file without colours that is still art.
std::string control_glyphs(std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += "\x03\x04\x05\x06\x0E\x0F\x10\x11";
  return bytes.substr(0, size);
}

struct FileCase {
  std::string name;
  std::string file;
  std::string refusal;  // empty: it is art
};

class VorneIssueArtFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(VorneIssueArtFiles, AreArtOrRefused) {
  const FileCase& c = GetParam();
  try {
    pack_art(c.file);
    EXPECT_EQ(c.refusal, "") << "taken for art";
  } catch (const vorne_issue::ToolError& failure) {
    EXPECT_NE(c.refusal, "") << failure.what();
    EXPECT_EQ(std::string(failure.what()).rfind(c.refusal, 0), 0u) << failure.what();
  }
}

std::string every_eighth_coloured(std::string bytes) {
  for (std::size_t at = 0; at + 8 < bytes.size(); at += 512) bytes.replace(at, 4, "\x1b[0m");
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, VorneIssueArtFiles,
    ::testing::Values(
        FileCase{"Empty", "", "the file is empty"},
        FileCase{"OnlyASauceRecord", with_sauce("", {}), "it holds no art, only a SAUCE record"},
        FileCase{"ASound", sound_file(), "not ANSI art or text: "},
        FileCase{"Noise", noise(4096), "not ANSI art or text: "},
        FileCase{"TextPaddedAfterCtrlZ", "some text\r\n\x1A" + std::string(2000, '\0'), ""},
        FileCase{"ASmallFileOfControlGlyphs", control_glyphs(1000), ""},
        FileCase{"ControlGlyphsInColour", every_eighth_coloured(control_glyphs(4096)), ""},
        FileCase{"AnUnpackedScreenOfControlGlyphs",
                 vorne_issue::unpack_art(
                     [] {
                       vorne_issue::ScreenCells cells{};
                       for (std::size_t k = 0; k < cells.size(); k += 2) {
                         cells[k] = static_cast<std::uint8_t>(k / 2 % 32);
                         cells[k + 1] = 0x07;
                       }
                       return cells;
                     }(),
                     ArtEncoding::kCp437),
                 ""}));

}  // namespace
