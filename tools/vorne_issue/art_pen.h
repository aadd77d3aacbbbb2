// The colours that SGR sequences (and PabloDraw's 24-bit colour sequence)
// set while ANSI art is drawn, and the attribute byte they come to.
#pragma once

#include <cstdint>
#include <vector>

namespace vorne_issue {

// What the screen cannot show, a bright background, becomes one of these.
enum class BrightBackground {
  kBlink,  // the blink bit over the same colour at normal intensity, as the PC stores it
  kDark,   // the same colour at normal intensity, the nearest a background can have
};

// The attribute of a cell drawn with the pen, and whether the art asked for
// a bright background there.
struct Ink {
  std::uint8_t attribute;
  bool bright_background;
};

class ArtPen {
 public:
  // In iCE colours the blink attribute makes the background bright.
  void set_ice_colours(bool on) { ice_colours_ = on; }
  void apply_sgr(const std::vector<int>& parameters);
  // ESC [ 0;R;G;B t sets the background, ESC [ 1;R;G;B t the foreground.
  void apply_direct_colour(const std::vector<int>& parameters);
  Ink ink(BrightBackground rule) const;

 private:
  struct Colour {
    int number = 0;       // 0-15
    bool direct = false;  // given as a colour, not a colour number: bold leaves it
  };

  // What SGR 0 sets back.
  struct Rendition {
    static constexpr int kDefaultForeground = 7;
    Colour foreground{kDefaultForeground};
    Colour background{};
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool concealed = false;
  };

  Rendition rendition_;
  bool ice_colours_ = false;
};

}  // namespace vorne_issue
