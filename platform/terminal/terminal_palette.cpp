#include "platform/terminal/terminal_palette.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/cell_attribute.h"

namespace platform {
namespace {

constexpr int kBaseColors = 8;

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
constexpr std::array<int, kBaseColors> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kCubeSide = 6;
constexpr std::array<std::uint8_t, kCubeSide> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kGreyStart = kPalette256Start + kCubeSide * kCubeSide * kCubeSide;
constexpr int kGreyFirstLevel = 8;
constexpr int kGreyStep = 10;

constexpr int kSgrForeground = 30;
constexpr int kSgrBackground = 40;
constexpr int kSgrBrightForeground = 90;
constexpr int kSgrBrightBackground = 100;
constexpr std::string_view kSgrBold = "1";
constexpr std::string_view kSgrBlink = "5";
constexpr std::string_view kSgrReverse = "7";
constexpr std::string_view kSgrReset = "\x1b[0";
constexpr std::string_view kExtendedForeground = "38";
constexpr std::string_view kExtendedBackground = "48";
constexpr std::string_view kDirectColor = "2";
constexpr std::string_view kIndexedColor = "5";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Terminals that have the 256-colour palette whatever their TERM's suffix
// says, unless it names fewer colours: a name, alone or before a hyphen.
constexpr std::string_view kTerminalsWith256Colors[] = {
    "xterm", "konsole", "gnome", "vte",    "putty",  "st",     "alacritty", "foot",
    "kitty", "wezterm", "iterm", "iterm2", "mlterm", "mintty", "contour",
};
// Multiplexers, whose names go on in any way (screen.linux, tmux-direct): they
// take the 256-colour palette and bring it down to what the terminal around
// them has.
constexpr std::string_view kMultiplexers[] = {"screen", "tmux"};
// Suffixes of names whose terminals have fewer colours than their family.
constexpr std::string_view kFewerColorSuffixes[] = {"-color", "-16color"};

bool is_known_256_color_term(std::string_view term) {
  for (std::string_view suffix : kFewerColorSuffixes) {
    if (term.ends_with(suffix)) return false;
  }
  for (std::string_view name : kMultiplexers) {
    if (term.starts_with(name)) return true;
  }
  for (std::string_view name : kTerminalsWith256Colors) {
    if (term == name || (term.starts_with(name) && term.substr(name.size()).starts_with('-'))) {
      return true;
    }
  }
  return false;
}

// Terminals that know no more than eight colours.
bool is_eight_color_term(std::string_view term) {
  return term.empty() || term == "dumb" || term == "ansi" || term.starts_with("vt") ||
         contains(term, "8color") || term.ends_with("-m") || term.ends_with("-mono");
}

void append_parameter(std::string& out, std::string_view parameter) {
  out += ';';
  out += parameter;
}

void append_parameter(std::string& out, int parameter) {
  append_parameter(out, std::to_string(parameter));
}

void append_extended(std::string& out, std::string_view which, int number, ColorMode mode) {
  append_parameter(out, which);
  if (mode == ColorMode::kTrueColor) {
    const Rgb rgb = pc_color(number);
    append_parameter(out, kDirectColor);
    append_parameter(out, rgb.red);
    append_parameter(out, rgb.green);
    append_parameter(out, rgb.blue);
  } else {
    append_parameter(out, kIndexedColor);
    append_parameter(out, palette_256_index(number));
  }
}

// The inks the PC shows lighter than its light grey: light green, light cyan,
// yellow and white. A terminal's own light grey may be nearly white (xterm's
// is #e5e5e5 against the PC's #aaaaaa), and such an ink on it cannot be read:
// the white of a highlighted bar entry or menu item stands at 1.3:1 there.
constexpr int kLightGrey = 7;
constexpr int kInksLighterThanLightGrey[] = {10, 11, 14, 15};

bool light_ink_on_light_grey(int foreground, int background) {
  if (background != kLightGrey) return false;
  for (int ink : kInksLighterThanLightGrey) {
    if (ink == foreground) return true;
  }
  return false;
}

// In sixteen and eight colours the paper is chosen by contrast with the ink:
// a light ink on the light grey gets the dark grey in sixteen colours, which
// keeps it at 3:1 and more in the usual palettes, with black first for
// terminals that have no bright papers (the Linux console takes the dark grey
// as black); eight colours have no dark grey, and black is the paper there.
void append_paper(std::string& out, int foreground, int background, ColorMode mode) {
  if (!light_ink_on_light_grey(foreground, background)) {
    append_parameter(out, kSgrBackground + ansi_color(background));
    return;
  }
  append_parameter(out, kSgrBackground);
  if (mode == ColorMode::k16) append_parameter(out, kSgrBrightBackground);
}

}  // namespace

ColorMode color_mode_for(const char* colorterm, const char* term) {
  const std::string_view color_term = colorterm ? colorterm : "";
  const std::string_view term_name = term ? term : "";
  if (color_term == "truecolor" || color_term == "24bit") return ColorMode::kTrueColor;
  if (contains(term_name, "256color")) return ColorMode::k256;
  if (is_eight_color_term(term_name)) return ColorMode::k8;
  if (is_known_256_color_term(term_name)) return ColorMode::k256;
  return ColorMode::k16;
}

ColorMode color_mode_from_environment() {
  return color_mode_for(std::getenv("COLORTERM"), std::getenv("TERM"));
}

Rgb palette_256_color(int index) {
  if (index < kGreyStart) {
    const int cube = index - kPalette256Start;
    return Rgb{kCubeLevels[cube / (kCubeSide * kCubeSide)],
               kCubeLevels[(cube / kCubeSide) % kCubeSide], kCubeLevels[cube % kCubeSide]};
  }
  const auto level = static_cast<std::uint8_t>(kGreyFirstLevel + (index - kGreyStart) * kGreyStep);
  return Rgb{level, level, level};
}

int palette_256_index(int number) {
  const Rgb want = pc_color(number);
  int best = kPalette256Start;
  int best_distance = std::numeric_limits<int>::max();
  for (int index = kPalette256Start; index < kPalette256Size; ++index) {
    const Rgb entry = palette_256_color(index);
    const int distance = squared_distance(want, entry.red, entry.green, entry.blue);
    if (distance < best_distance) {
      best_distance = distance;
      best = index;
    }
  }
  return best;
}

int ansi_color(int number) {
  return kAnsiOfPc[number % kBaseColors];
}

std::string sgr_for_attribute(std::uint8_t attribute, ColorMode mode, bool reverse) {
  const CellAttribute cell{attribute};
  const int foreground = cell.foreground();
  const int background = cell.background();
  const bool bright = foreground >= kBaseColors;
  std::string out(kSgrReset);
  switch (mode) {
    case ColorMode::kTrueColor:
    case ColorMode::k256:
      append_extended(out, kExtendedForeground, foreground, mode);
      append_extended(out, kExtendedBackground, background, mode);
      break;
    case ColorMode::k16:
      append_parameter(out,
                       (bright ? kSgrBrightForeground : kSgrForeground) + ansi_color(foreground));
      append_paper(out, foreground, background, mode);
      break;
    case ColorMode::k8:
      if (bright) append_parameter(out, kSgrBold);
      append_parameter(out, kSgrForeground + ansi_color(foreground));
      append_paper(out, foreground, background, mode);
      break;
  }
  if (cell.blinks()) append_parameter(out, kSgrBlink);
  if (reverse) append_parameter(out, kSgrReverse);
  out += 'm';
  return out;
}

}  // namespace platform
