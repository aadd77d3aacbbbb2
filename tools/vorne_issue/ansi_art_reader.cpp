// `pack`: ANSI art drawn on the 80x25 screen.
#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "platform/cell_attribute.h"
#include "platform/cp437.h"
#include "platform/terminal_palette.h"
#include "platform/utf8.h"
#include "tools/vorne_issue/ansi_art.h"

namespace vorne_issue {
namespace {

constexpr int kColumns = platform::kWideColumns;
constexpr int kRows = platform::kRows;
constexpr int kTabStop = 8;
constexpr int kBright = platform::kBrightColorBit;
constexpr int kDefaultForeground = platform::kBlankCellAttribute.foreground();
constexpr int kByteValues = 256;

constexpr char32_t kTab = '\t';
constexpr char32_t kLineFeed = '\n';
constexpr char32_t kCarriageReturn = '\r';
constexpr char32_t kCtrlZ = 0x1A;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kFirstNonAscii = 0x80;
constexpr std::uint8_t kUnknownGlyph = '?';

constexpr char kControlSequence = '[';
constexpr char kFirstParameterByte = 0x30;
constexpr char kLastParameterByte = 0x3F;
constexpr char kFirstIntermediateByte = 0x20;
constexpr char kLastIntermediateByte = 0x2F;
constexpr char kFirstFinalByte = 0x40;
constexpr char kLastFinalByte = 0x7E;
constexpr std::string_view kPrivateMarks = "<=>?";

// SGR parameters.
enum Sgr {
  kReset = 0,
  kBold = 1,
  kFaint = 2,
  kSlowBlink = 5,
  kFastBlink = 6,
  kReverse = 7,
  kNormalIntensity = 22,
  kBlinkOff = 25,
  kReverseOff = 27,
  kForeground = 30,
  kExtendedForeground = 38,
  kDefaultForegroundSgr = 39,
  kBackground = 40,
  kExtendedBackground = 48,
  kDefaultBackgroundSgr = 49,
  kBrightForeground = 90,
  kBrightBackground = 100,
  kColourCount = 8,
};
constexpr int kIndexedColour = 5;
constexpr int kDirectColour = 2;

int ansi_to_pc(int ansi) {
  return platform::ansi_color(ansi);  // the swap of red and blue maps both ways
}

// The first 16 entries are the ANSI colours, normal then bright.
int pc_colour_of_index(int index) {
  if (index < platform::kPalette256Start) return ansi_to_pc(index) | (index & kBright);
  const platform::Rgb entry = platform::palette_256_color(index);
  return platform::nearest_pc_color(entry.red, entry.green, entry.blue);
}

// The colours that SGR sequences set, and the attribute they come to.
struct Pen {
  int foreground = kDefaultForeground;  // 0-15
  bool bold = false;
  int background = 0;  // 0-15; a bright one sets the blink bit, as on the PC
  bool blink = false;
  bool reverse = false;

  std::uint8_t attribute() const {
    int fore = foreground | (bold ? kBright : 0);
    int back = background;
    if (reverse) std::swap(fore, back);
    return platform::CellAttribute::of(fore, back, blink || (back & kBright)).byte;
  }
};

// Far beyond the screen, and small enough that cursor arithmetic cannot overflow.
constexpr int kLargestParameter = 9999;

std::vector<int> parameters(std::string_view text) {
  std::vector<int> values;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find_first_of(";:", start), text.size());
    int value = 0;
    std::from_chars(text.data() + start, text.data() + end, value);
    values.push_back(std::clamp(value, 0, kLargestParameter));
    if (end == text.size()) break;
    start = end + 1;
  }
  return values;
}

// An extended colour (38 or 48): 5;n or 2;r;g;b from parameter k on, which
// moves past them.
std::optional<int> extended_colour(const std::vector<int>& p, std::size_t& k) {
  if (k + 1 >= p.size()) return std::nullopt;
  if (p[k + 1] == kIndexedColour && k + 2 < p.size()) {
    k += 2;
    return pc_colour_of_index(std::clamp(p[k], 0, kByteValues - 1));
  }
  if (p[k + 1] == kDirectColour && k + 4 < p.size()) {
    k += 4;
    return platform::nearest_pc_color(p[k - 2], p[k - 1], p[k]);
  }
  return std::nullopt;
}

void apply_sgr(const std::vector<int>& p, Pen& pen) {
  for (std::size_t k = 0; k < p.size(); ++k) {
    const int code = p[k];
    if (code == kReset) {
      pen = Pen{};
    } else if (code == kBold) {
      pen.bold = true;
    } else if (code == kFaint || code == kNormalIntensity) {
      pen.bold = false;
    } else if (code == kSlowBlink || code == kFastBlink) {
      pen.blink = true;
    } else if (code == kBlinkOff) {
      pen.blink = false;
    } else if (code == kReverse) {
      pen.reverse = true;
    } else if (code == kReverseOff) {
      pen.reverse = false;
    } else if (code >= kForeground && code < kForeground + kColourCount) {
      pen.foreground = ansi_to_pc(code - kForeground);
    } else if (code >= kBrightForeground && code < kBrightForeground + kColourCount) {
      pen.foreground = ansi_to_pc(code - kBrightForeground) | kBright;
    } else if (code >= kBackground && code < kBackground + kColourCount) {
      pen.background = ansi_to_pc(code - kBackground);
    } else if (code >= kBrightBackground && code < kBrightBackground + kColourCount) {
      pen.background = ansi_to_pc(code - kBrightBackground) | kBright;
    } else if (code == kExtendedForeground) {
      if (const auto colour = extended_colour(p, k)) pen.foreground = *colour;
    } else if (code == kExtendedBackground) {
      if (const auto colour = extended_colour(p, k)) pen.background = *colour;
    } else if (code == kDefaultForegroundSgr) {
      pen.foreground = kDefaultForeground;
    } else if (code == kDefaultBackgroundSgr) {
      pen.background = 0;
    }
  }
}

// The screen being drawn on, with a cursor that may stand below it: what is
// written there is counted, not kept.
class Canvas {
 public:
  Canvas() {
    for (std::size_t k = 0; k < cells_.size(); k += 2) {
      cells_[k] = ' ';
      cells_[k + 1] = platform::kBlankCellAttribute.byte;
    }
  }

  // Written at the last column, a glyph leaves the cursor there until the
  // next glyph, which goes to the start of the next row.
  void put(std::uint8_t glyph, std::uint8_t attribute) {
    if (wrap_pending_) {
      ++row_;
      column_ = 0;
      wrap_pending_ = false;
    }
    if (next_glyph_) {
      glyph = *next_glyph_;
      next_glyph_.reset();
    }
    if (row_ < kRows) {
      set(row_, column_, glyph, attribute);
    } else {
      last_row_dropped_ = std::max(last_row_dropped_, row_ + 1);
    }
    if (column_ == kColumns - 1) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
  }

  void move_to(int row, int column) {
    row_ = std::max(row, 0);
    column_ = std::clamp(column, 0, kColumns - 1);
    wrap_pending_ = false;
  }
  void move_by(int rows, int columns) { move_to(row_ + rows, column_ + columns); }
  void carriage_return() { move_to(row_, 0); }
  void line_feed() { move_to(row_ + 1, 0); }
  void tab() { move_to(row_, (column_ / kTabStop + 1) * kTabStop); }
  void save() {
    saved_row_ = row_;
    saved_column_ = column_;
  }
  void restore() { move_to(saved_row_, saved_column_); }
  void set_next_glyph(std::uint8_t glyph) { next_glyph_ = glyph; }

  // Blanks cells from (row, column) up to but not including (last_row, last_column).
  void erase(int row, int column, int last_row, int last_column, std::uint8_t attribute) {
    for (int index = row * kColumns + column; index < last_row * kColumns + last_column; ++index) {
      if (index / kColumns < kRows) set(index / kColumns, index % kColumns, ' ', attribute);
    }
  }
  int row() const { return row_; }
  int column() const { return column_; }

  const ScreenCells& cells() const { return cells_; }
  int last_row_dropped() const { return last_row_dropped_; }

 private:
  void set(int row, int column, std::uint8_t glyph, std::uint8_t attribute) {
    const std::size_t cell = 2 * (static_cast<std::size_t>(row) * kColumns + column);
    cells_[cell] = glyph;
    cells_[cell + 1] = attribute;
  }

  ScreenCells cells_{};
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  int saved_row_ = 0;
  int saved_column_ = 0;
  std::optional<std::uint8_t> next_glyph_;
  int last_row_dropped_ = 0;
};

// The art's characters, one at a time, in either encoding.
class Characters {
 public:
  Characters(std::string_view art, bool utf8) : art_(art), utf8_(utf8) {}
  bool done() const { return at_ >= art_.size(); }
  // Bytes that are no UTF-8 come as one value past U+10FFFF, which no glyph matches.
  char32_t next() {
    if (!utf8_) return static_cast<std::uint8_t>(art_[at_++]);
    const platform::utf8::Decoded decoded = platform::utf8::decode(art_.substr(at_));
    at_ += decoded.length;
    return decoded.status == platform::utf8::Status::kComplete ? decoded.code_point : kNotUtf8;
  }
  // The raw bytes of an escape sequence, which are ASCII in either encoding.
  std::optional<char> peek_byte() const {
    if (done()) return std::nullopt;
    return art_[at_];
  }
  void skip_byte() { ++at_; }

  static constexpr char32_t kNotUtf8 = 0x110000;

 private:
  std::string_view art_;
  bool utf8_;
  std::size_t at_ = 0;
};

// Up to the Ctrl-Z, which no multi-byte character holds.
bool valid_utf8_beyond_ascii(std::string_view art) {
  const std::string_view drawn = art.substr(0, art.find(static_cast<char>(kCtrlZ)));
  const bool beyond_ascii = std::any_of(drawn.begin(), drawn.end(), [](char byte) {
    return static_cast<std::uint8_t>(byte) >= kFirstNonAscii;
  });
  return beyond_ascii && platform::utf8::is_valid(drawn);
}

const std::unordered_map<char32_t, std::uint8_t>& glyph_bytes() {
  static const std::unordered_map<char32_t, std::uint8_t> bytes = [] {
    std::unordered_map<char32_t, std::uint8_t> map;
    // Byte 0 shows as a blank too, but a blank is the space.
    for (int byte = 1; byte < kByteValues; ++byte) {
      map.emplace(platform::cp437::to_unicode(static_cast<std::uint8_t>(byte)),
                  static_cast<std::uint8_t>(byte));
    }
    return map;
  }();
  return bytes;
}

class ArtReader {
 public:
  ArtReader(std::string_view art, bool utf8) : characters_(art, utf8), utf8_(utf8) {}

  PackedArt read() {
    while (!characters_.done()) {
      const char32_t c = characters_.next();
      if (c == kCtrlZ) break;
      if (c == kEscape) {
        escape();
      } else if (c == kCarriageReturn) {
        canvas_.carriage_return();
      } else if (c == kLineFeed) {
        canvas_.line_feed();
      } else if (c == kTab) {
        canvas_.tab();
      } else if (c != kByteOrderMark) {
        canvas_.put(glyph(c), pen_.attribute());
      }
    }
    PackedArt packed{canvas_.cells(), utf8_ ? ArtEncoding::kUtf8 : ArtEncoding::kCp437, {}};
    if (canvas_.last_row_dropped() > 0) {
      packed.notes.push_back("the art runs to row " + std::to_string(canvas_.last_row_dropped()) +
                             "; what is below row " + std::to_string(kRows) + " is dropped");
    }
    if (unknown_ > 0) {
      packed.notes.push_back(std::to_string(unknown_) +
                             (unknown_ == 1 ? " character has" : " characters have") +
                             " no code page 437 glyph and became \"?\"");
    }
    return packed;
  }

 private:
  std::uint8_t glyph(char32_t c) {
    if (!utf8_ || c < kFirstNonAscii) return static_cast<std::uint8_t>(c);
    const auto found = glyph_bytes().find(c);
    if (found != glyph_bytes().end()) return found->second;
    ++unknown_;
    return kUnknownGlyph;
  }

  void escape() {
    const std::optional<char> next = characters_.peek_byte();
    if (!next) return;
    characters_.skip_byte();
    if (*next != kControlSequence) return;  // a two-byte escape: nothing to draw
    std::string parameter_bytes;
    for (;;) {
      const std::optional<char> byte = characters_.peek_byte();
      if (!byte) return;
      characters_.skip_byte();
      if (*byte >= kFirstParameterByte && *byte <= kLastParameterByte) {
        parameter_bytes += *byte;
      } else if (*byte >= kFirstIntermediateByte && *byte <= kLastIntermediateByte) {
        continue;
      } else if (*byte >= kFirstFinalByte && *byte <= kLastFinalByte) {
        control(parameter_bytes, *byte);
        return;
      } else {
        return;  // not a control sequence after all
      }
    }
  }

  void control(std::string_view parameter_bytes, char final_byte) {
    const bool is_private =
        !parameter_bytes.empty() && kPrivateMarks.find(parameter_bytes[0]) != std::string::npos;
    if (is_private) {
      if (parameter_bytes[0] == kGlyphSequenceStart.back() && final_byte == kGlyphSequenceEnd) {
        const int byte = parameters(parameter_bytes.substr(1)).front();
        if (byte >= 0 && byte < kByteValues)
          canvas_.set_next_glyph(static_cast<std::uint8_t>(byte));
      }
      return;
    }
    const std::vector<int> p = parameters(parameter_bytes);
    const int count = std::max(p.front(), 1);
    switch (final_byte) {
      case 'm':
        apply_sgr(p, pen_);
        break;
      case 'A':
        canvas_.move_by(-count, 0);
        break;
      case 'B':
        canvas_.move_by(count, 0);
        break;
      case 'C':
        canvas_.move_by(0, count);
        break;
      case 'D':
        canvas_.move_by(0, -count);
        break;
      case 'H':
      case 'f':
        canvas_.move_to(std::max(p.front(), 1) - 1, p.size() > 1 ? std::max(p[1], 1) - 1 : 0);
        break;
      case 's':
        canvas_.save();
        break;
      case 'u':
        canvas_.restore();
        break;
      case 'J':
        erase_display(p.front());
        break;
      case 'K':
        erase_line(p.front());
        break;
      default:
        break;  // nothing else changes what the screen shows
    }
  }

  enum Erase { kToEnd = 0, kToStart = 1, kAll = 2 };

  void erase_display(int which) {
    const std::uint8_t blank = pen_.attribute();
    const int row = canvas_.row(), column = canvas_.column();
    if (which == kToEnd) canvas_.erase(row, column, kRows, 0, blank);
    if (which == kToStart) canvas_.erase(0, 0, row, column + 1, blank);
    if (which == kAll) {
      canvas_.erase(0, 0, kRows, 0, blank);
      canvas_.move_to(0, 0);
    }
  }

  void erase_line(int which) {
    const std::uint8_t blank = pen_.attribute();
    const int row = canvas_.row(), column = canvas_.column();
    if (which == kToEnd) canvas_.erase(row, column, row + 1, 0, blank);
    if (which == kToStart) canvas_.erase(row, 0, row, column + 1, blank);
    if (which == kAll) canvas_.erase(row, 0, row + 1, 0, blank);
  }

  Characters characters_;
  bool utf8_;
  Canvas canvas_;
  Pen pen_;
  int unknown_ = 0;
};

}  // namespace

PackedArt pack_art(std::string_view art, ArtEncoding encoding) {
  const bool utf8 = encoding == ArtEncoding::kUtf8 ||
                    (encoding == ArtEncoding::kAuto && valid_utf8_beyond_ascii(art));
  return ArtReader(art, utf8).read();
}

}  // namespace vorne_issue
