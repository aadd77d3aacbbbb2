// Highlighted bar entries and menu items as terminals show them, for the TERMs
// people use: the renditions the screen writer sends for the cells the reader
// draws, read in the usual palettes, keep a highlight readable and apart from
// what is next to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalog.h"
#include "content/catalog_layout.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/video.h"
#include "reader_run.h"
#include "small_catalog.h"
#include "temp_directory.h"
#include "test_issue.h"
#include "tiny_terminal.h"
#include "vga_palette.h"

namespace {

using platform::ColorMode;
using vga::Rgb;

// WCAG 2's relative luminance and contrast ratio.
double linear(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) {
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrast(Rgb a, Rgb b) {
  const double lighter = std::max(luminance(a), luminance(b));
  const double darker = std::min(luminance(a), luminance(b));
  return (lighter + 0.05) / (darker + 0.05);
}

// The sixteen colours a terminal shows for SGR 30-37 and 90-97, in ANSI order.
using AnsiPalette = std::array<Rgb, 16>;

constexpr AnsiPalette kXtermPalette = {{{0x00, 0x00, 0x00},
                                        {0xCD, 0x00, 0x00},
                                        {0x00, 0xCD, 0x00},
                                        {0xCD, 0xCD, 0x00},
                                        {0x00, 0x00, 0xEE},
                                        {0xCD, 0x00, 0xCD},
                                        {0x00, 0xCD, 0xCD},
                                        {0xE5, 0xE5, 0xE5},
                                        {0x7F, 0x7F, 0x7F},
                                        {0xFF, 0x00, 0x00},
                                        {0x00, 0xFF, 0x00},
                                        {0xFF, 0xFF, 0x00},
                                        {0x5C, 0x5C, 0xFF},
                                        {0xFF, 0x00, 0xFF},
                                        {0x00, 0xFF, 0xFF},
                                        {0xFF, 0xFF, 0xFF}}};

// The VGA's colours in ANSI order (red 1, green 2, blue 4), as the Linux
// console has them too.
AnsiPalette vga_in_ansi_order() {
  constexpr std::array<int, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  AnsiPalette palette{};
  for (int n = 0; n < 16; ++n) palette[n] = vga::kPalette[kPcOfAnsi[n % 8] + (n & 8)];
  return palette;
}

struct TerminalModel {
  const char* name;
  AnsiPalette palette;
  // SGR 100-107 are the bright papers; otherwise taken as 40-47, as the Linux
  // console takes them.
  bool bright_papers;
  // Bold with an ink of 30-37 shows its bright variant, as xterm does by default.
  bool bold_brightens;
};

std::vector<TerminalModel> terminal_models() {
  return {{"xterm", kXtermPalette, true, true},
          {"xterm, bold not brightened", kXtermPalette, true, false},
          {"Linux console", vga_in_ansi_order(), false, true},
          {"VGA", vga_in_ansi_order(), true, true},
          {"VGA, bold not brightened", vga_in_ansi_order(), true, false}};
}

// The 256-colour palette past its sixteen system colours.
Rgb palette_256(int index) {
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    const int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  const int cube = index - 16;
  return {kLevels[cube / 36], kLevels[(cube / 6) % 6], kLevels[cube % 6]};
}

// The colours a cell written after a rendition shows.
struct Shown {
  Rgb ink;
  Rgb paper;
};

// Reads a rendition as the terminal does. Every rendition the writer sends
// sets both colours, so one that leaves a colour to the terminal fails.
Shown shown_by(std::string_view sgr, const TerminalModel& model) {
  EXPECT_TRUE(sgr.starts_with("\x1b[") && sgr.ends_with("m")) << sgr;
  const std::vector<int> values = tiny_terminal::parameters_of(sgr.substr(2, sgr.size() - 3));
  std::optional<int> ink_index, paper_index;
  std::optional<Rgb> ink, paper;
  bool bold = false;
  bool reverse = false;
  auto extended = [&](std::size_t& k, std::optional<Rgb>& target, std::optional<int>& index) {
    index.reset();
    if (values.at(k + 1) == 5) {
      const int n = values.at(k + 2);
      target = n < 16 ? model.palette[n] : palette_256(n);
      k += 2;
    } else {
      target = Rgb{values.at(k + 2), values.at(k + 3), values.at(k + 4)};
      k += 4;
    }
  };
  for (std::size_t k = 0; k < values.size(); ++k) {
    const int v = values[k];
    if (v == 0) {
      ink_index.reset(), paper_index.reset(), ink.reset(), paper.reset();
      bold = reverse = false;
    } else if (v == 1) {
      bold = true;
    } else if (v == 7) {
      reverse = true;
    } else if (v >= 30 && v <= 37) {
      ink_index = v - 30, ink.reset();
    } else if (v >= 90 && v <= 97) {
      ink_index = v - 90 + 8, ink.reset();
    } else if (v >= 40 && v <= 47) {
      paper_index = v - 40, paper.reset();
    } else if (v >= 100 && v <= 107) {
      paper_index = v - 100 + (model.bright_papers ? 8 : 0), paper.reset();
    } else if (v == 38) {
      extended(k, ink, ink_index);
    } else if (v == 48) {
      extended(k, paper, paper_index);
    }
  }
  if (ink_index) {
    if (bold && model.bold_brightens && *ink_index < 8) *ink_index += 8;
    ink = model.palette[*ink_index];
  }
  if (paper_index) paper = model.palette[*paper_index];
  EXPECT_TRUE(ink && paper) << "a colour left to the terminal in " << sgr.substr(1);
  Shown colours{ink.value_or(Rgb{}), paper.value_or(Rgb{})};
  if (reverse) std::swap(colours.ink, colours.paper);
  return colours;
}

// What the PC shows for an attribute.
Shown shown_by_pc(std::uint8_t attribute) {
  return {vga::kPalette[attribute & 0x0F], vga::kPalette[(attribute >> 4) & 0x07]};
}

struct DrawnCell {
  std::uint8_t character;
  std::uint8_t attribute;
  bool operator==(const DrawnCell&) const = default;
};

// A blank shows its paper alone and a full block its ink alone: such a cell
// is one colour in both parts.
Shown as_seen(DrawnCell cell, Shown colours) {
  if (cell.character == ' ' || cell.character == 0x00 || cell.character == 0xFF) {
    return {colours.paper, colours.paper};
  }
  if (cell.character == 0xDB) return {colours.ink, colours.ink};
  return colours;
}

// A highlight as the reader draws it: text in its attributes, and the cells
// it must stand apart from.
struct Highlight {
  std::string name;
  std::vector<std::uint8_t> attributes;
  std::vector<DrawnCell> neighbours;
};

using Screen = std::vector<DrawnCell>;

Screen screen_now() {
  Screen screen;
  const auto& memory = platform::video().memory;
  for (std::size_t at = 0; at + 1 < 2 * platform::kRows * platform::kWideColumns; at += 2) {
    screen.push_back({memory[at], memory[at + 1]});
  }
  return screen;
}

int index_of(int row, int column) {
  return (row - 1) * platform::kWideColumns + (column - 1);
}

// The highlight on a run of cells in `shown`, found against `moved`, where
// it stands elsewhere. Its neighbours: the cells the move changes beyond the
// run (the entries or items shown plain) and the cells next to the run that
// the reader drew, not the picture behind.
Highlight highlight_between(const std::string& name, const Screen& shown, const Screen& moved,
                            int row, int first, int length, DrawnCell picture) {
  Highlight highlight{name, {}, {}};
  const int last = first + length - 1;
  auto in_run = [&](int at) { return at >= index_of(row, first) && at <= index_of(row, last); };
  auto add = [&](DrawnCell cell) {
    if (cell == picture) return;
    auto& neighbours = highlight.neighbours;
    if (std::find(neighbours.begin(), neighbours.end(), cell) == neighbours.end()) {
      neighbours.push_back(cell);
    }
  };
  for (int column = first; column <= last; ++column) {
    const int at = index_of(row, column);
    EXPECT_NE(shown[at], moved[at]) << name << ": the highlight does not move at " << column;
    auto& attributes = highlight.attributes;
    if (std::find(attributes.begin(), attributes.end(), shown[at].attribute) == attributes.end()) {
      attributes.push_back(shown[at].attribute);
    }
    add(shown[index_of(row - 1, column)]);
    add(shown[index_of(row + 1, column)]);
  }
  add(shown[index_of(row, first - 1)]);
  add(shown[index_of(row, last + 1)]);
  for (int at = 0; at < static_cast<int>(shown.size()); ++at) {
    if (!in_run(at) && shown[at] != moved[at]) add(shown[at]);
  }
  return highlight;
}

// Every highlight the screens show, each from the catalog it is drawn by:
// Vorne #1's bar and a menu of it, and a menu whose highlighted label fills
// its box up to the frame.
std::vector<Highlight> drawn_highlights() {
  using namespace reader_run;
  namespace layout = content::layout;
  TempDirectory dir;
  test_issue::write(dir);
  std::vector<Highlight> highlights;
  const DrawnCell title{static_cast<std::uint8_t>(test_issue::kTitleImage),
                        static_cast<std::uint8_t>(test_issue::kTitleAttribute)};
  const content::Catalog& vorne1 = content::vorne1_catalog();

  run_issue({});
  const Screen bar = screen_now();
  run_issue({kRight});
  const content::BarEntry& first_entry = vorne1.bar[0];
  highlights.push_back(highlight_between("Vorne #1's bar", bar, screen_now(), layout::kBarRow,
                                         first_entry.column,
                                         static_cast<int>(first_entry.text.size()), title));

  run_issue({kEnter});
  const Screen menu = screen_now();
  run_issue({kEnter, kDown});
  const content::CatalogMenu& introduction = vorne1.menus[0];
  highlights.push_back(highlight_between(
      "Vorne #1's first menu", menu, screen_now(), layout::item_row(1),
      introduction.x + layout::kLabelIndent,
      static_cast<int>(content::highlighted_label(introduction.items[0]).size()), title));

  const content::CatalogMenu& alpha = small_catalog::catalog().menus[0];
  const DrawnCell picture{'3', 0x4E};
  run(small_catalog::reader_body, {kEnter});
  const Screen full = screen_now();
  run(small_catalog::reader_body, {kEnter, kDown});
  highlights.push_back(highlight_between(
      "a label up to the box's frame", full, screen_now(), layout::item_row(1),
      alpha.x + layout::kLabelIndent,
      static_cast<int>(content::highlighted_label(alpha.items[0]).size()), picture));
  return highlights;
}

// 3:1, WCAG's least contrast for what tells a control and its state.
constexpr double kLeastContrast = 3.0;
// The 256-colour palette has no exact PC colours; its nearest stay this near.
constexpr double kNearPcContrast = 0.1;

// How far a highlight stands from a neighbour: by its ink or by its paper.
double apart(Shown cell, Shown neighbour) {
  return std::max(contrast(cell.ink, neighbour.ink), contrast(cell.paper, neighbour.paper));
}

struct TermCase {
  const char* term;
  const char* colorterm;
  ColorMode mode;
};

void PrintTo(const TermCase& c, std::ostream* out) {
  *out << "TERM=" << c.term << (c.colorterm ? " COLORTERM=" : "")
       << (c.colorterm ? c.colorterm : "");
}

class HighlightContrast : public ::testing::TestWithParam<TermCase> {
 protected:
  static void SetUpTestSuite() { highlights_ = new std::vector<Highlight>(drawn_highlights()); }
  static void TearDownTestSuite() {
    delete highlights_;
    highlights_ = nullptr;
  }
  static std::vector<Highlight>* highlights_;
};
std::vector<Highlight>* HighlightContrast::highlights_ = nullptr;

// Sixteen and eight colours: at least 3:1 in every usual palette. 256 and
// 24-bit colours are the PC's own (its highlight stands at 2.3:1): they show
// the highlight as the PC does.
TEST_P(HighlightContrast, ReadableAndApartFromItsNeighboursInTheUsualPalettes) {
  const TermCase& c = GetParam();
  const ColorMode mode = platform::color_mode_for(c.colorterm, c.term);
  ASSERT_EQ(mode, c.mode);
  const bool pc_colours = mode == ColorMode::kTrueColor || mode == ColorMode::k256;
  ASSERT_EQ(highlights_->size(), 3u);
  for (const TerminalModel& model : terminal_models()) {
    auto terminal_shows = [&](DrawnCell cell) {
      return as_seen(cell, shown_by(platform::sgr_for_attribute(cell.attribute, mode), model));
    };
    for (const Highlight& highlight : *highlights_) {
      SCOPED_TRACE(highlight.name + " in the " + model.name + " palette");
      ASSERT_FALSE(highlight.neighbours.empty());
      for (std::uint8_t attribute : highlight.attributes) {
        const Shown shown = shown_by(platform::sgr_for_attribute(attribute, mode), model);
        const Shown pc = shown_by_pc(attribute);
        auto expect_enough = [&](double measured, double on_the_pc, const std::string& what) {
          if (pc_colours) {
            EXPECT_NEAR(measured / on_the_pc, 1.0, kNearPcContrast) << what;
          } else {
            EXPECT_GE(measured, kLeastContrast) << what;
          }
        };
        const std::string in = " in attribute " + std::to_string(attribute);
        expect_enough(contrast(shown.ink, shown.paper), contrast(pc.ink, pc.paper),
                      "its text against its paper" + in);
        for (DrawnCell neighbour : highlight.neighbours) {
          expect_enough(apart(shown, terminal_shows(neighbour)),
                        apart(pc, as_seen(neighbour, shown_by_pc(neighbour.attribute))),
                        "apart from the neighbour " + std::to_string(neighbour.character) +
                            " in attribute " + std::to_string(neighbour.attribute) + in);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, HighlightContrast,
                         ::testing::Values(TermCase{"screen", nullptr, ColorMode::k256},
                                           TermCase{"screen-256color", nullptr, ColorMode::k256},
                                           TermCase{"screen.linux", nullptr, ColorMode::k256},
                                           TermCase{"screen-16color", nullptr, ColorMode::k16},
                                           TermCase{"tmux", nullptr, ColorMode::k256},
                                           TermCase{"tmux-256color", nullptr, ColorMode::k256},
                                           TermCase{"xterm-16color", nullptr, ColorMode::k16},
                                           TermCase{"xterm-color", nullptr, ColorMode::k16},
                                           TermCase{"rxvt-unicode", nullptr, ColorMode::k16},
                                           TermCase{"linux", nullptr, ColorMode::k16},
                                           TermCase{"vt100", nullptr, ColorMode::k8},
                                           TermCase{"vt220", nullptr, ColorMode::k8},
                                           TermCase{"ansi", nullptr, ColorMode::k8},
                                           TermCase{"xterm-8color", nullptr, ColorMode::k8},
                                           TermCase{"xterm", nullptr, ColorMode::k256},
                                           TermCase{"xterm-256color", nullptr, ColorMode::k256},
                                           TermCase{"xterm-256color", "truecolor",
                                                    ColorMode::kTrueColor}),
                         [](const auto& info) {
                           std::string name = std::string(info.param.term) +
                                              (info.param.colorterm ? "_24bit" : "");
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
