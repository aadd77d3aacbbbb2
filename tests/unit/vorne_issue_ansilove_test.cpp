// pack against a peer: art written for these tests, packed and rendered by
// vorne-issue and drawn by ansilove, Debian's renderer of ANSI art, then
// compared cell by cell where ansilove itself is right. Skipped when ansilove
// is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "art_fixtures.h"
#include "case_names.h"
#include "platform/cell_attribute.h"
#include "temp_directory.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/image_file.h"
#include "vga_palette.h"
#include "vorne_issue_cli_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using art_fixtures::with_sauce;
using vorne_issue::ScreenCells;

constexpr int kColumns = 80, kRows = 25;
constexpr int kCellWidth = 8, kCellHeight = 16;  // ansilove's 80x25 font, 8 pixels wide

using vga::Rgb;
constexpr auto& kVga = vga::kPalette;

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int rows() const { return height / kCellHeight; }
  int columns() const { return width / kCellWidth; }
  std::set<Rgb> colours_of_cell(int row, int column) const {
    std::set<Rgb> colours;
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        colours.insert(at(column * kCellWidth + x, row * kCellHeight + y));
      }
    }
    return colours;
  }
};

Picture read_png(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
    png_image_free(&image);
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t k = 0; k + 2 < bytes.size(); k += 3) {
    picture.pixels.push_back({bytes[k], bytes[k + 1], bytes[k + 2]});
  }
  return picture;
}

bool have_ansilove() {
  return fs::exists(VORNE_ANSILOVE);
}

// ansilove's picture of an art file, drawn with its default 80x25 font.
Picture ansilove(const fs::path& art, const std::vector<std::string>& options) {
  const fs::path png = fs::path(art).replace_extension(".ansilove.png");
  std::vector<std::string> words = {VORNE_ANSILOVE, "-q"};
  words.insert(words.end(), options.begin(), options.end());
  words.insert(words.end(), {"-o", png.string(), art.string()});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "ansilove failed on " << art;
    return {};
  }
  return read_png(png);
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The glyph rows of the bytes ansilove draws as glyphs (all but TAB, LF, CR,
// Ctrl-Z and ESC), from its own picture of them in light grey on black.
using Glyph = std::array<std::uint8_t, kCellHeight>;
constexpr std::string_view kAnsiloveControls = "\t\n\r\x1A\x1B";

const std::array<std::optional<Glyph>, 256>& ansilove_glyphs() {
  static const std::array<std::optional<Glyph>, 256> glyphs = [] {
    std::array<std::optional<Glyph>, 256> found;
    std::string art;
    for (int byte = 0; byte < 256; ++byte) {
      if (kAnsiloveControls.find(static_cast<char>(byte)) == std::string_view::npos) {
        art += static_cast<char>(byte);
      }
    }
    TempDirectory dir;
    write_file("glyphs.ans", art);
    const Picture picture = ansilove("glyphs.ans", {});
    if (picture.rows() * kColumns < static_cast<int>(art.size())) {
      ADD_FAILURE() << "ansilove drew " << picture.width << "x" << picture.height;
      return found;
    }
    for (std::size_t k = 0; k < art.size(); ++k) {
      const int row = static_cast<int>(k) / kColumns, column = static_cast<int>(k) % kColumns;
      Glyph glyph{};
      for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
          if (picture.at(column * kCellWidth + x, row * kCellHeight + y) != kVga[0]) {
            glyph[y] |= static_cast<std::uint8_t>(0x80 >> x);
          }
        }
      }
      found[static_cast<std::uint8_t>(art[k])] = glyph;
    }
    return found;
  }();
  return glyphs;
}

struct PeerCase {
  std::string name;
  std::string art;
  std::vector<std::string> ansilove_options = {};
  std::vector<std::string> pack_options = {};
  // Drawn by ansilove in iCE colours: the blink bit is a bright background.
  bool ice_colours = false;
  // The art is this tool's, and ansilove shows the look-alikes of the glyphs it carries.
  bool look_alikes = false;
};

class VorneIssuePackAgainstAnsilove : public ::testing::TestWithParam<PeerCase> {};

int run_tool(const std::vector<std::string>& arguments) {
  const CliRun run = vorne_issue_run(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status;
}

std::string describe(std::uint8_t character, std::uint8_t attribute) {
  std::ostringstream text;
  text << std::hex << "glyph 0x" << int(character) << " in attribute 0x" << int(attribute);
  return text.str();
}

TEST_P(VorneIssuePackAgainstAnsilove, CellByCell) {
  if (!have_ansilove()) GTEST_SKIP() << "ansilove is not installed";
  const PeerCase& c = GetParam();
  TempDirectory dir;
  write_file("art.ans", c.art);
  std::vector<std::string> pack = {"pack", "art.ans", "-o", "art.dat"};
  pack.insert(pack.end(), c.pack_options.begin(), c.pack_options.end());
  ASSERT_EQ(run_tool(pack), 0);
  ASSERT_EQ(run_tool({"render", "art.dat", "-o", "ours.png"}), 0);
  const ScreenCells cells = vorne_issue::load_image("art.dat");
  const Picture ours = read_png("ours.png");
  const Picture theirs = ansilove("art.ans", c.ansilove_options);
  ASSERT_FALSE(theirs.pixels.empty());
  ASSERT_LE(theirs.rows(), kRows);
  ASSERT_LE(theirs.columns(), kColumns);

  std::vector<std::string> differences;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t at = 2 * (static_cast<std::size_t>(row) * kColumns + column);
      std::uint8_t character = cells[at];
      const std::uint8_t attribute = cells[at + 1];
      const std::string where =
          "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) + ": ";
      // Outside its picture ansilove shows nothing: the screen must be blank there.
      if (row >= theirs.rows() || column >= theirs.columns()) {
        if ((character != ' ' && character != 0) || attribute != 0x07) {
          differences.push_back(where + "ansilove shows nothing, the image has " +
                                describe(character, attribute));
        }
        continue;
      }
      if (c.look_alikes) {
        character = vorne_issue::look_alike(character, vorne_issue::ArtEncoding::kCp437)
                        .value_or(character);
      }
      const std::optional<Glyph>& glyph = ansilove_glyphs()[character];
      if (!glyph) {
        differences.push_back(where + "ansilove cannot draw " + describe(character, attribute));
        continue;
      }
      const platform::CellAttribute cell{attribute};
      const int background = cell.background() + (c.ice_colours && cell.blinks() ? 8 : 0);
      bool same = true;
      for (int y = 0; y < kCellHeight && same; ++y) {
        for (int x = 0; x < kCellWidth && same; ++x) {
          const Rgb expected = kVga[((*glyph)[y] & (0x80 >> x)) ? cell.foreground() : background];
          same = theirs.at(column * kCellWidth + x, row * kCellHeight + y) == expected;
        }
      }
      if (!same) {
        differences.push_back(where + "ansilove shows another cell than the image's " +
                              describe(character, attribute));
        continue;
      }
      // The picture render draws has the colours of ansilove's, in another font.
      if (!c.ice_colours && !c.look_alikes &&
          ours.colours_of_cell(row, column) != theirs.colours_of_cell(row, column)) {
        differences.push_back(where + "render's picture has other colours than ansilove's");
      }
    }
  }
  EXPECT_TRUE(differences.empty()) << differences.size() << " cells differ, the first:\n"
                                   << (differences.empty() ? "" : differences.front());
}

// A row of glyphs in changing colours, the width given.
std::string coloured_row(int width, const std::string& glyphs) {
  std::string row;
  for (int k = 0; k < width; ++k) {
    row += "\x1b[0;" + std::string(k % 3 == 0 ? "1;" : "") + "3" + std::to_string(k % 8) + ";4" +
           std::to_string((k / 8) % 8) + "m" + glyphs[static_cast<std::size_t>(k) % glyphs.size()];
  }
  return row + "\x1b[0m";
}

const std::string kGlyphs = "Vorne #1 \xDB\xDC\xDF\xB0\xB1\xB2\xFE\x01\x03 art";

// A screen of this tool's, with the glyphs that art viewers take as controls.
std::string unpacked_controls() {
  ScreenCells cells;
  for (std::size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = 0x07;
  }
  std::string row = "ESC:\x1b CR:\r LF:\n TAB:\t SUB:\x1A NUL:";
  row += '\0';
  row += " BEL:\a BS:\b end";
  for (std::size_t k = 0; k < row.size(); ++k) {
    cells[2 * (80 + k)] = static_cast<std::uint8_t>(row[k]);
    cells[2 * (80 + k) + 1] = static_cast<std::uint8_t>(0x1E + (k % 3) * 0x10);
  }
  return vorne_issue::unpack_art(cells, vorne_issue::ArtEncoding::kCp437);
}

INSTANTIATE_TEST_SUITE_P(
    Art, VorneIssuePackAgainstAnsilove,
    ::testing::Values(
        // A full row then CR LF: the row, then a blank row.
        PeerCase{"AFullRowThenALineEnd",
                 coloured_row(80, kGlyphs) + "\r\n\x1b[32mthe next row\r\n" +
                     coloured_row(80, "\xB0\xB1\xB2\xDB") + "\r\nthe last row\r\n"},
        PeerCase{"ASauceWidthOf16Columns",
                 with_sauce(coloured_row(40, kGlyphs) + "\r\nnext\r\n", {.width = 16, .rows = 5}),
                 {"-S"}},
        // ansilove takes the byte before the record for a Ctrl-Z and drops it:
        // here that is the last line end, which shows nothing. (With a comment
        // block and no Ctrl-Z it draws the comments and the record as art.)
        PeerCase{"ASauceRecordWithoutCtrlZ",
                 with_sauce(coloured_row(20, kGlyphs) + "\r\nno Ctrl-Z before the record\r\n",
                            {.rows = 2}, false),
                 {"-S"}},
        PeerCase{"IceColours",
                 with_sauce("\x1b[0;5;44m blue \x1b[0;1;5;31;42m green \x1b[0;30;5;47m white "
                            "\x1b[0;33;45;5m magenta \x1b[0m plain\r\n" +
                                coloured_row(80, kGlyphs),
                            {.rows = 2, .ice_colours = true}),
                 {"-S"},
                 {},
                 true},
        // ansilove does not know these strings and designations and shows their
        // bytes as text; the art draws over the place where it does.
        PeerCase{"StringsAndDesignations",
                 "\x1b]0;a title\a\x1b(B\x1b)0\x1b[1;1H" + coloured_row(40, kGlyphs) +
                     "\r\n\x1b]8;;http://vorne.example\x1b\\\x1b_private\x1b\\\x1b[2;1H" +
                     coloured_row(40, "link") + "\x1b[3;1H\x1b[1;36mafter the strings\x1b[0m\r\n"},
        PeerCase{"ColoursAndCursorMoves",
                 "\x1b[2J\x1b[0;1;34;47mTitle\x1b[5;10H\x1b[0;31mred\x1b[3Cgap\x1b[2Aup"
                 "\x1b[4Bdown\x1b[10Dback\x1b[s\x1b[1;70H\x1b[1;33;44mcorner\x1b[u"
                 "\x1b[0;1;36msaved\x1b[12;1H\x1b[0;7;32mreverse\x1b[0m\r\n"},
        // PabloDraw's 24-bit colours: ansilove draws them as they are, pack as
        // the nearest of the 16, which these are.
        PeerCase{"PabloDrawColours",
                 "\x1b[1;255;85;85t\x1b[0;0;0;170tPablo\x1b[1m\x1b[1;170;0;170tDraw"
                 "\x1b[0m\x1b[1;85;255;255t colours\x1b[0m\r\n"},
        // This tool's own art: ansilove skips its glyph sequence and shows the
        // look-alike glyph that follows.
        PeerCase{"TheToolsGlyphSequence", unpacked_controls(), {"-S"}, {}, false, true}));

}  // namespace
