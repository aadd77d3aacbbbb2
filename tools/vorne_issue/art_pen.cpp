#include "tools/vorne_issue/art_pen.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/cell_attribute.h"
#include "platform/terminal/terminal_palette.h"

namespace vorne_issue {
namespace {

constexpr int kBright = platform::kBrightColorBit;
constexpr int kByteValues = 256;

// SGR parameters.
enum Sgr {
  kReset = 0,
  kBold = 1,
  kFaint = 2,
  kSlowBlink = 5,
  kFastBlink = 6,
  kReverse = 7,
  kConceal = 8,
  kNormalIntensity = 22,
  kBlinkOff = 25,
  kReverseOff = 27,
  kReveal = 28,
  kForeground = 30,
  kExtendedForeground = 38,
  kDefaultForegroundSgr = 39,
  kBackground = 40,
  kExtendedBackground = 48,
  kDefaultBackgroundSgr = 49,
  kBrightForeground = 90,
  kBrightBackground = 100,
};
constexpr int kColourCount = 8;
constexpr int kIndexedColour = 5;
constexpr int kDirectColour = 2;

// PabloDraw's colour sequence: which colour, then red, green and blue.
constexpr std::size_t kDirectColourParameters = 4;
constexpr int kDirectBackground = 0;
constexpr int kDirectForeground = 1;

int ansi_to_pc(int ansi) {
  return platform::ansi_color(ansi);  // the swap of red and blue maps both ways
}

}  // namespace

void ArtPen::apply_sgr(const std::vector<int>& p) {
  // An extended colour (38 or 48): 5;n or 2;r;g;b from parameter k on, which
  // moves past them.
  const auto extended = [&](std::size_t& k) -> std::optional<Colour> {
    if (k + 1 >= p.size()) return std::nullopt;
    if (p[k + 1] == kIndexedColour && k + 2 < p.size()) {
      k += 2;
      const int index = std::clamp(p[k], 0, kByteValues - 1);
      if (index < platform::kPalette256Start) {
        return Colour{ansi_to_pc(index % kColourCount) | (index & kBright), true};
      }
      const platform::Rgb rgb = platform::palette_256_color(index);
      return Colour{platform::nearest_pc_color(rgb.red, rgb.green, rgb.blue), true};
    }
    if (p[k + 1] == kDirectColour && k + 4 < p.size()) {
      k += 4;
      return Colour{platform::nearest_pc_color(p[k - 2], p[k - 1], p[k]), true};
    }
    return std::nullopt;
  };

  Rendition& r = rendition_;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const int code = p[k];
    if (code == kReset) {
      r = Rendition{};
    } else if (code == kBold) {
      r.bold = true;
    } else if (code == kFaint || code == kNormalIntensity) {
      r.bold = false;
    } else if (code == kSlowBlink || code == kFastBlink) {
      r.blink = true;
    } else if (code == kBlinkOff) {
      r.blink = false;
    } else if (code == kReverse) {
      r.reverse = true;
    } else if (code == kReverseOff) {
      r.reverse = false;
    } else if (code == kConceal) {
      r.concealed = true;
    } else if (code == kReveal) {
      r.concealed = false;
    } else if (code >= kForeground && code < kForeground + kColourCount) {
      r.foreground = Colour{ansi_to_pc(code - kForeground)};
    } else if (code >= kBrightForeground && code < kBrightForeground + kColourCount) {
      r.foreground = Colour{ansi_to_pc(code - kBrightForeground) | kBright};
    } else if (code >= kBackground && code < kBackground + kColourCount) {
      r.background = Colour{ansi_to_pc(code - kBackground)};
    } else if (code >= kBrightBackground && code < kBrightBackground + kColourCount) {
      r.background = Colour{ansi_to_pc(code - kBrightBackground) | kBright};
    } else if (code == kExtendedForeground) {
      if (const auto colour = extended(k)) r.foreground = *colour;
    } else if (code == kExtendedBackground) {
      if (const auto colour = extended(k)) r.background = *colour;
    } else if (code == kDefaultForegroundSgr) {
      r.foreground = Colour{Rendition::kDefaultForeground};
    } else if (code == kDefaultBackgroundSgr) {
      r.background = Colour{};
    }
  }
}

void ArtPen::apply_direct_colour(const std::vector<int>& p) {
  if (p.size() != kDirectColourParameters) return;
  const Colour colour{platform::nearest_pc_color(p[1], p[2], p[3]), true};
  if (p[0] == kDirectBackground) rendition_.background = colour;
  if (p[0] == kDirectForeground) rendition_.foreground = colour;
}

Ink ArtPen::ink(BrightBackground rule) const {
  const Rendition& r = rendition_;
  int fore = r.foreground.number | (r.bold && !r.foreground.direct ? kBright : 0);
  int back = r.background.number | (ice_colours_ && r.blink ? kBright : 0);
  if (r.reverse) std::swap(fore, back);
  const bool bright_background = (back & kBright) != 0;
  const bool blinks =
      (r.blink && !ice_colours_) || (bright_background && rule == BrightBackground::kBlink);
  back &= ~kBright;
  if (r.concealed) fore = back;
  return Ink{platform::CellAttribute::of(fore, back, blinks).byte, bright_background};
}

}  // namespace vorne_issue
