// `pack`: ANSI art drawn on the 80x25 screen.
#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/sauce_record.h"
#include "tools/vorne_issue/terminal_width.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

constexpr int kColumns = platform::kWideColumns;
constexpr int kRows = platform::kRows;
constexpr int kByteValues = 256;

constexpr char32_t kBell = 0x07;
constexpr char32_t kTab = '\t';
constexpr char32_t kLineFeed = '\n';
constexpr char32_t kFormFeed = '\f';
constexpr char32_t kCarriageReturn = '\r';
constexpr char32_t kCtrlZ = 0x1A;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kFirstNonAscii = 0x80;
constexpr std::uint8_t kUnknownGlyph = '?';

// What may follow ESC (ECMA-48 and ECMA-35).
constexpr char kControlSequence = '[';
constexpr std::string_view kStringIntroducers = "]P_^X";  // OSC, DCS, APC, PM, SOS
constexpr char kStringTerminatorEnd = '\\';               // ESC \ ends a string
constexpr char kSaveCursor = '7';
constexpr char kRestoreCursor = '8';
constexpr char kFirstIntermediateByte = 0x20;
constexpr char kLastIntermediateByte = 0x2F;
constexpr char kFirstParameterByte = 0x30;
constexpr char kLastParameterByte = 0x3F;
constexpr char kFirstFinalByte = 0x40;
constexpr char kLastFinalByte = 0x7E;
constexpr std::string_view kPrivateMarks = "<=>?";

// ESC [ ? 33 h and l: blinking as bright backgrounds, on and off.
constexpr char kDecPrivate = '?';
constexpr int kIceColoursMode = 33;

// A file is taken for binary, not art, when it is no shorter than this, more
// than one byte in 16 is a control character, and escape sequences are fewer
// than one in this many bytes. Art has few controls or many sequences.
constexpr std::size_t kBinaryLeastBytes = 1024;
constexpr std::size_t kBinaryControlShare = 16;
constexpr std::size_t kBinaryBytesPerSequence = 1024;
constexpr std::string_view kSequenceStart = "\x1b[";
constexpr std::string_view kPadding{"\0\x1A", 2};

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

bool is_control_glyph(char byte) {
  const auto c = static_cast<std::uint8_t>(byte);
  return c < kFirstPrintable && c != kTab && c != kLineFeed && c != kFormFeed &&
         c != kCarriageReturn && c != kCtrlZ && c != kEscape;
}

std::size_t sequence_starts(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find(kSequenceStart); at != std::string_view::npos;
       at = bytes.find(kSequenceStart, at + kSequenceStart.size())) {
    ++count;
  }
  return count;
}

// The bytes of an art file that are drawn, and its SAUCE record.
struct ArtParts {
  std::string_view drawn;
  std::optional<SauceRecord> sauce;
};

ArtParts art_parts(std::string_view file) {
  if (file.empty()) throw ToolError("the file is empty");
  ArtParts parts;
  parts.sauce = find_sauce(file);
  std::string_view before_sauce =
      file.substr(0, parts.sauce ? parts.sauce->art_bytes : file.size());
  parts.drawn = before_sauce.substr(0, before_sauce.find(static_cast<char>(kCtrlZ)));

  const std::size_t end = before_sauce.find_last_not_of(kPadding);
  const std::string_view content =
      before_sauce.substr(0, end == std::string_view::npos ? 0 : end + 1);
  if (content.empty()) {
    throw ToolError(parts.sauce ? "it holds no art, only a SAUCE record" : "it holds no art");
  }
  if (content.size() < kBinaryLeastBytes) return parts;
  const auto controls =
      static_cast<std::size_t>(std::count_if(content.begin(), content.end(), is_control_glyph));
  const std::size_t sequences = sequence_starts(content);
  if (controls * kBinaryControlShare > content.size() &&
      sequences * kBinaryBytesPerSequence < content.size()) {
    throw ToolError("not ANSI art or text: " + std::to_string(controls) + " of its " +
                    std::to_string(content.size()) + " bytes are control characters, and " +
                    std::to_string(sequences) + " are the start of an escape sequence");
  }
  return parts;
}

bool valid_utf8_beyond_ascii(std::string_view art) {
  const bool beyond_ascii = std::any_of(art.begin(), art.end(), [](char byte) {
    return static_cast<std::uint8_t>(byte) >= kFirstNonAscii;
  });
  return beyond_ascii && platform::utf8::is_valid(art);
}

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

std::string plural(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

class ArtReader {
 public:
  ArtReader(const ArtParts& parts, bool utf8, WrapRule wrap, BrightBackground bright)
      : characters_(parts.drawn, utf8),
        utf8_(utf8),
        wrap_(wrap),
        bright_(bright),
        canvas_(parts.sauce && parts.sauce->width > 0 ? parts.sauce->width : kColumns, wrap) {
    pen_.set_ice_colours(parts.sauce && parts.sauce->ice_colours);
  }

  PackedArt read() {
    while (!characters_.done()) {
      const char32_t c = characters_.next();
      if (c == kEscape) {
        escape();
      } else if (c == kCarriageReturn) {
        canvas_.carriage_return();
      } else if (c == kLineFeed) {
        canvas_.line_feed();
      } else if (c == kTab) {
        canvas_.tab();
      } else if (c != kByteOrderMark) {
        draw(c);
      }
    }
    PackedArt packed{canvas_.cells(), utf8_ ? ArtEncoding::kUtf8 : ArtEncoding::kCp437, wrap_, {}};
    add_notes(packed.notes);
    return packed;
  }

 private:
  void draw(char32_t c) {
    if (next_glyph_) {
      canvas_.put(*next_glyph_, pen_.ink(bright_));
      next_glyph_.reset();
      return;
    }
    if (!utf8_ || c < kFirstNonAscii) {
      canvas_.put(static_cast<std::uint8_t>(c), pen_.ink(bright_));
      return;
    }
    const auto found = glyph_bytes().find(c);
    if (found != glyph_bytes().end()) {
      canvas_.put(found->second, pen_.ink(bright_));
      return;
    }
    ++unknown_;
    if (terminal_width(c) > 1) {
      canvas_.put_wide(kUnknownGlyph, pen_.ink(bright_));
    } else {
      canvas_.put(kUnknownGlyph, pen_.ink(bright_));
    }
  }

  void add_notes(std::vector<std::string>& notes) const {
    if (canvas_.rows_written() > kRows) {
      notes.push_back("the art runs to row " + std::to_string(canvas_.rows_written()) +
                      "; what is below row " + std::to_string(kRows) + " is dropped");
    }
    if (canvas_.width() > kColumns) {
      notes.push_back("its SAUCE record makes the art " + std::to_string(canvas_.width()) +
                      " columns wide; the " +
                      plural(canvas_.width() - kColumns, "column", "columns") +
                      " right of column " + std::to_string(kColumns) + " are dropped");
    }
    if (const int bright = canvas_.bright_background_cells(); bright > 0) {
      const std::string cells = plural(bright, "cell has", "cells have");
      notes.push_back(cells + " a bright background (iCE colours), which the screen cannot show: " +
                      (bright_ == BrightBackground::kBlink
                           ? "it shows the colour at normal intensity, blinking; "
                             "--ice dark keeps the colour and drops the blinking"
                           : "each has the colour at normal intensity instead"));
    }
    if (unknown_ > 0) {
      notes.push_back(plural(unknown_, "character has", "characters have") +
                      " no code page 437 glyph and became \"?\"");
    }
  }

  // After an ESC: one escape sequence, and the next one wherever an ESC cuts
  // a sequence short.
  void escape() {
    for (;;) {
      const std::optional<char> next = characters_.peek_byte();
      if (!next) return;
      const char introducer = *next;
      if (introducer < kFirstIntermediateByte || introducer > kLastFinalByte) {
        return;  // no escape sequence: the ESC is dropped, the byte stays
      }
      characters_.skip_byte();
      bool ended = true;
      if (introducer == kControlSequence) {
        ended = control_sequence();
      } else if (kStringIntroducers.find(introducer) != std::string_view::npos) {
        ended = skip_string();
      } else if (introducer <= kLastIntermediateByte) {
        ended = skip_designation();
      } else if (introducer == kSaveCursor) {
        canvas_.save();
      } else if (introducer == kRestoreCursor) {
        canvas_.restore();
      }
      if (ended) return;
    }
  }

  // The next byte, unless it is the ESC that starts a new sequence, which is
  // taken; nothing at the end of the art.
  std::optional<char> sequence_byte(bool& new_escape) {
    const std::optional<char> byte = characters_.peek_byte();
    if (!byte) return std::nullopt;
    characters_.skip_byte();
    new_escape = *byte == static_cast<char>(kEscape);
    return byte;
  }

  // Each returns false when an ESC inside cut it short.
  bool control_sequence() {
    std::string parameter_bytes;
    bool intermediates = false;
    bool new_escape = false;
    while (const std::optional<char> byte = sequence_byte(new_escape)) {
      if (new_escape) return false;
      if (*byte >= kFirstParameterByte && *byte <= kLastParameterByte) {
        parameter_bytes += *byte;
      } else if (*byte >= kFirstIntermediateByte && *byte <= kLastIntermediateByte) {
        intermediates = true;
      } else if (*byte >= kFirstFinalByte && *byte <= kLastFinalByte) {
        // Intermediate bytes make other functions, none of which draws.
        if (!intermediates) control(parameter_bytes, *byte);
        return true;
      } else {
        return true;  // not a control sequence after all
      }
    }
    return true;
  }

  // OSC, DCS, APC, PM and SOS strings end at BEL or at ST (ESC \).
  bool skip_string() {
    bool new_escape = false;
    while (const std::optional<char> byte = sequence_byte(new_escape)) {
      if (new_escape) {
        if (characters_.peek_byte() != kStringTerminatorEnd) return false;
        characters_.skip_byte();
        return true;
      }
      if (*byte == static_cast<char>(kBell)) return true;
    }
    return true;
  }

  // Character set designations and the like: intermediate bytes, then a final byte.
  bool skip_designation() {
    bool new_escape = false;
    while (const std::optional<char> byte = sequence_byte(new_escape)) {
      if (new_escape) return false;
      if (*byte < kFirstIntermediateByte || *byte > kLastIntermediateByte) return true;
    }
    return true;
  }

  void private_control(std::string_view parameter_bytes, char final_byte) {
    const char mark = parameter_bytes[0];
    const std::vector<int> p = parameters(parameter_bytes.substr(1));
    if (mark == kGlyphSequenceStart.back() &&
        (final_byte == kGlyphSequenceEnd || final_byte == kOldGlyphSequenceEnd)) {
      if (p.front() < kByteValues) next_glyph_ = static_cast<std::uint8_t>(p.front());
    } else if (mark == kDecPrivate && (final_byte == 'h' || final_byte == 'l') &&
               std::find(p.begin(), p.end(), kIceColoursMode) != p.end()) {
      pen_.set_ice_colours(final_byte == 'h');
    }
  }

  void control(std::string_view parameter_bytes, char final_byte) {
    if (!parameter_bytes.empty() && kPrivateMarks.find(parameter_bytes[0]) != std::string::npos) {
      private_control(parameter_bytes, final_byte);
      return;
    }
    const std::vector<int> p = parameters(parameter_bytes);
    const int count = std::max(p.front(), 1);
    switch (final_byte) {
      case 'm':
        pen_.apply_sgr(p);
        break;
      case 't':
        pen_.apply_direct_colour(p);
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
    const Ink blank = pen_.ink(bright_);
    const int row = canvas_.row();
    if (which == kToEnd || which == kToStart) erase_line(which);
    if (which == kToEnd) {
      for (int below = row + 1; below < kRows; ++below) canvas_.erase(below, 0, kColumns, blank);
    }
    if (which == kToStart) {
      for (int above = 0; above < row; ++above) canvas_.erase(above, 0, kColumns, blank);
    }
    if (which == kAll) {
      for (int each = 0; each < kRows; ++each) canvas_.erase(each, 0, kColumns, blank);
      canvas_.move_to(0, 0);
    }
  }

  void erase_line(int which) {
    const Ink blank = pen_.ink(bright_);
    const int row = canvas_.row(), column = canvas_.column();
    if (which == kToEnd) canvas_.erase(row, column, kColumns, blank);
    if (which == kToStart) canvas_.erase(row, 0, column + 1, blank);
    if (which == kAll) canvas_.erase(row, 0, kColumns, blank);
  }

  Characters characters_;
  bool utf8_;
  WrapRule wrap_;
  BrightBackground bright_;
  ArtCanvas canvas_;
  ArtPen pen_;
  std::optional<std::uint8_t> next_glyph_;
  int unknown_ = 0;
};

}  // namespace

PackedArt pack_art(std::string_view file, const PackOptions& options) {
  const ArtParts parts = art_parts(file);
  // A SAUCE record is the art editors', which save code page 437.
  const bool utf8 = options.encoding == ArtEncoding::kUtf8 ||
                    (options.encoding == ArtEncoding::kAuto && !parts.sauce &&
                     valid_utf8_beyond_ascii(parts.drawn));
  const WrapRule wrap = options.wrap.value_or(utf8 ? WrapRule::kPending : WrapRule::kImmediate);
  return ArtReader(parts, utf8, wrap, options.bright_background).read();
}

}  // namespace vorne_issue
