#include "platform/terminal_palette.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace platform {
namespace {

constexpr int kPcColors = 16;
constexpr int kBaseColors = 8;
constexpr std::uint8_t kForegroundMask = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr std::uint8_t kBackgroundMask = 0x07;
constexpr std::uint8_t kBlinkBit = 0x80;

constexpr std::array<Rgb, kPcColors> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
constexpr std::array<int, kBaseColors> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The 256-colour palette: a 6x6x6 cube from index 16, then 24 greys.
constexpr int kCubeStart = 16;
constexpr int kCubeSide = 6;
constexpr std::array<int, kCubeSide> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kGreyStart = 232;
constexpr int kGreySteps = 24;
constexpr int kGreyFirstLevel = 8;
constexpr int kGreyStep = 10;

constexpr int kSgrForeground = 30;
constexpr int kSgrBackground = 40;
constexpr int kSgrBrightForeground = 90;
constexpr std::string_view kSgrBold = "1";
constexpr std::string_view kSgrBlink = "5";
constexpr std::string_view kSgrReset = "\x1b[0";
constexpr std::string_view kExtendedForeground = "38";
constexpr std::string_view kExtendedBackground = "48";
constexpr std::string_view kDirectColor = "2";
constexpr std::string_view kIndexedColor = "5";

int squared_distance(Rgb a, int red, int green, int blue) {
  const int dr = a.red - red;
  const int dg = a.green - green;
  const int db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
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

}  // namespace

ColorMode color_mode_for(const char* colorterm, const char* term) {
  const std::string_view color_term = colorterm ? colorterm : "";
  const std::string_view term_name = term ? term : "";
  if (color_term == "truecolor" || color_term == "24bit") return ColorMode::kTrueColor;
  if (contains(term_name, "256color")) return ColorMode::k256;
  if (is_eight_color_term(term_name)) return ColorMode::k8;
  return ColorMode::k16;
}

ColorMode color_mode_from_environment() {
  return color_mode_for(std::getenv("COLORTERM"), std::getenv("TERM"));
}

Rgb pc_color(int number) {
  return kVgaPalette[number & kForegroundMask];
}

int palette_256_index(int number) {
  const Rgb want = pc_color(number);
  int best = kCubeStart;
  int best_distance = std::numeric_limits<int>::max();
  for (int r = 0; r < kCubeSide; ++r) {
    for (int g = 0; g < kCubeSide; ++g) {
      for (int b = 0; b < kCubeSide; ++b) {
        const int distance = squared_distance(want, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
        if (distance < best_distance) {
          best_distance = distance;
          best = kCubeStart + (r * kCubeSide + g) * kCubeSide + b;
        }
      }
    }
  }
  for (int step = 0; step < kGreySteps; ++step) {
    const int level = kGreyFirstLevel + step * kGreyStep;
    const int distance = squared_distance(want, level, level, level);
    if (distance < best_distance) {
      best_distance = distance;
      best = kGreyStart + step;
    }
  }
  return best;
}

int ansi_color(int number) {
  return kAnsiOfPc[number % kBaseColors];
}

std::string sgr_for_attribute(std::uint8_t attribute, ColorMode mode) {
  const int foreground = attribute & kForegroundMask;
  const int background = (attribute >> kBackgroundShift) & kBackgroundMask;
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
      append_parameter(out, kSgrBackground + ansi_color(background));
      break;
    case ColorMode::k8:
      if (bright) append_parameter(out, kSgrBold);
      append_parameter(out, kSgrForeground + ansi_color(foreground));
      append_parameter(out, kSgrBackground + ansi_color(background));
      break;
  }
  if (attribute & kBlinkBit) append_parameter(out, kSgrBlink);
  out += 'm';
  return out;
}

}  // namespace platform
