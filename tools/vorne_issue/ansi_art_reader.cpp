// `pack`: ANSI art drawn on the 80x25 screen.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "platform/control_characters.h"
#include "platform/cp437.h"
#include "platform/ecma48_tokenizer.h"
#include "platform/utf8.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/sauce_record.h"
#include "tools/vorne_issue/terminal_width.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

namespace ecma48 = platform::ecma48;

constexpr int kColumns = platform::kWideColumns;
constexpr int kRows = platform::kRows;
constexpr int kByteValues = 256;

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kFirstNonAscii = 0x80;
constexpr std::uint8_t kUnknownGlyph = '?';

// The ECMA-48 forms of art files: escape sequences and control strings are
// read whole, and a byte out of place is skipped with its sequence.
constexpr ecma48::Dialect kArtDialect{
    .escapes = ecma48::Escapes::kStandard,
    .out_of_place = ecma48::OutOfPlace::kSkippedWithIt,
    .single_shift_sequences = false,
    .dollar_ends_control_sequence = false,
    // Far longer than any sequence art is drawn with.
    .longest_sequence = 1024,
};

// ESC 7 and ESC 8: save and restore the cursor.
constexpr char kSaveCursor = '7';
constexpr char kRestoreCursor = '8';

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
  using namespace platform::control;
  return ecma48::is_c0_control(byte) && byte != kTab && byte != kLineFeed && byte != kFormFeed &&
         byte != kCarriageReturn && byte != kEndOfFile && byte != kEscape;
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
  parts.drawn = before_sauce.substr(0, before_sauce.find(platform::control::kEndOfFile));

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

std::string hex_byte(char byte) {
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<std::uint8_t>(byte)));
  return hex;
}

std::string plural(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

class ArtReader {
 public:
  ArtReader(const ArtParts& parts, bool utf8, WrapRule wrap, BrightBackground bright)
      : drawn_(parts.drawn),
        utf8_(utf8),
        wrap_(wrap),
        bright_(bright),
        canvas_(parts.sauce && parts.sauce->width > 0 ? parts.sauce->width : kColumns, wrap) {
    pen_.set_ice_colours(parts.sauce && parts.sauce->ice_colours);
  }

  PackedArt read() {
    ecma48::Tokenizer tokenizer(kArtDialect);
    tokenizer.feed(drawn_);
    while (const std::optional<ecma48::Token> token = tokenizer.next()) {
      at_ = tokenizer.token_start();
      take(*token);
    }
    if (const std::optional<ecma48::Token> token = tokenizer.finish()) {
      at_ = tokenizer.token_start();
      take(*token);
    }
    PackedArt packed{canvas_.cells(), utf8_ ? ArtEncoding::kUtf8 : ArtEncoding::kCp437, wrap_, {}};
    add_notes(packed.notes);
    return packed;
  }

 private:
  void take(const ecma48::Token& token) {
    switch (token.kind) {
      case ecma48::Kind::kText:
        draw_text(token.text);
        break;
      case ecma48::Kind::kControl:
        control_character(token.text.front());
        break;
      case ecma48::Kind::kEscape:
        if (token.ending == ecma48::Ending::kComplete && token.intermediates.empty()) {
          escape(token.final_byte);
        }
        break;
      case ecma48::Kind::kControlSequence:
        // Intermediate bytes make other functions, none of which draws.
        if (token.ending == ecma48::Ending::kComplete && token.intermediates.empty()) {
          control(token.parameters, token.final_byte);
        }
        break;
      case ecma48::Kind::kSingleShift:
      case ecma48::Kind::kControlString:
        break;  // nothing that draws
    }
  }

  // Bytes that are not UTF-8 draw as one value past U+10FFFF, which no glyph
  // matches. Each glyph's place in the art is the token's, plus its own in it.
  void draw_text(std::string_view text) {
    std::size_t offset = at_;
    if (!utf8_) {
      for (char byte : text) draw(static_cast<std::uint8_t>(byte), offset++);
      return;
    }
    while (!text.empty()) {
      const platform::utf8::Decoded decoded = platform::utf8::decode(text);
      text.remove_prefix(decoded.length);
      if (decoded.status != platform::utf8::Status::kComplete) {
        draw(kNotUtf8, offset);
      } else if (decoded.code_point != kByteOrderMark) {
        draw(decoded.code_point, offset);
      }
      offset += decoded.length;
    }
  }

  void control_character(char byte) {
    switch (byte) {
      case platform::control::kCarriageReturn:
        canvas_.carriage_return();
        if (row_ended_ && !line_end_at_) line_end_at_ = at_;
        break;
      case platform::control::kLineFeed:
        if (row_ended_) {
          if (unseen_pushes_++ == 0) unseen_push_at_ = line_end_at_.value_or(at_);
        }
        canvas_.line_feed();
        moved();
        break;
      case platform::control::kTab:
        canvas_.tab();
        moved();
        break;
      default:
        draw(static_cast<std::uint8_t>(byte), at_);  // the other controls have glyphs
        break;
    }
  }

  void escape(char final_byte) {
    if (final_byte == kSaveCursor) canvas_.save();
    if (final_byte == kRestoreCursor) {
      canvas_.restore();
      moved_to();
    }
  }

  // The cursor no longer stands where the last glyph's row ended.
  void moved() {
    row_ended_ = false;
    line_end_at_.reset();
  }

  // A move to a place of its own: what follows is no lower for a line end
  // pushed down before it.
  void moved_to() {
    moved();
    unseen_pushes_ = 0;
  }

  void draw(char32_t c, std::size_t offset) {
    if (next_glyph_) {
      put(*next_glyph_, offset);
      next_glyph_.reset();
      return;
    }
    if (!utf8_ || c < kFirstNonAscii) {
      put(static_cast<std::uint8_t>(c), offset);
      return;
    }
    const auto found = glyph_bytes().find(c);
    if (found != glyph_bytes().end()) {
      put(found->second, offset);
      return;
    }
    if (unknown_++ == 0) {
      first_unknown_ = offset;
      unknown_told_ = c == kNotUtf8
                          ? "the byte " + hex_byte(drawn_[offset]) + " is no UTF-8 and became \"?\""
                          : "\"" + platform::utf8::encode(c) + "\" (" +
                                platform::utf8::code_point_name(c) +
                                ") has no code page 437 glyph and became \"?\"";
    }
    put(kUnknownGlyph, offset, terminal_width(c) > 1);
  }

  void put(std::uint8_t glyph, std::size_t offset, bool wide = false) {
    const Ink ink = pen_.ink(bright_);
    canvas_.drawn_from(offset);
    const PutGlyph put = wide ? canvas_.put_wide(glyph, ink) : canvas_.put(glyph, ink);
    if (put.row >= kRows && !first_below_) first_below_ = offset;
    if (put.column >= kColumns && !first_right_) first_right_ = offset;
    if (unseen_pushes_ > 0) {
      if (rows_pushed_ == 0) first_push_ = unseen_push_at_;
      rows_pushed_ += unseen_pushes_;
      unseen_pushes_ = 0;
    }
    moved();
    row_ended_ = put.wrapped;
  }

  // A line and a column as an editor counts them.
  ArtNote note_at(std::optional<std::size_t> offset, std::string text) const {
    ArtNote note{0, 0, std::move(text)};
    if (!offset) return note;
    const std::string_view before = drawn_.substr(0, *offset);
    const std::size_t last_line_feed = before.rfind(platform::control::kLineFeed);
    const std::size_t line_start =
        last_line_feed == std::string_view::npos ? 0 : last_line_feed + 1;
    const std::string_view in_line = before.substr(line_start);
    note.line = 1 + static_cast<int>(
                        std::count(before.begin(), before.end(), platform::control::kLineFeed));
    note.column =
        1 + static_cast<int>(utf8_ ? platform::utf8::characters(in_line) : in_line.size());
    return note;
  }

  void add_notes(std::vector<ArtNote>& notes) const {
    if (canvas_.rows_written() > kRows) {
      notes.push_back(note_at(first_below_,
                              "the art runs to row " + std::to_string(canvas_.rows_written()) +
                                  "; what is below row " + std::to_string(kRows) + " is dropped"));
    }
    if (canvas_.width() > kColumns) {
      notes.push_back(note_at(first_right_,
                              "its SAUCE record makes the art " + std::to_string(canvas_.width()) +
                                  " columns wide; the " +
                                  plural(canvas_.width() - kColumns, "column", "columns") +
                                  " right of column " + std::to_string(kColumns) + " are dropped"));
    }
    if (const int bright = canvas_.bright_background_cells(); bright > 0) {
      const std::string cells = plural(bright, "cell has", "cells have");
      notes.push_back(
          note_at(canvas_.first_bright_background(),
                  cells + " a bright background (iCE colours), which the screen cannot show: " +
                      (bright_ == BrightBackground::kBlink
                           ? "it shows the colour at normal intensity, blinking; "
                             "--ice dark keeps the colour and drops the blinking"
                           : "each has the colour at normal intensity instead")));
    }
    if (rows_pushed_ > 0) {
      notes.push_back(note_at(
          first_push_,
          "the line ends right after its row's last column, where the next row began at once: "
          "the line end moves down one more row, and what follows with it" +
              (rows_pushed_ > 1 ? " (" + plural(rows_pushed_, "line", "lines") + " end so)"
                                : std::string()) +
              "; --wrap pending keeps the line end on the row, as a terminal does"));
    }
    if (unknown_ > 0) {
      notes.push_back(note_at(
          first_unknown_,
          unknown_told_ + (unknown_ > 1 ? ", as " + plural(unknown_ - 1, "other character did",
                                                           "other characters did")
                                        : std::string())));
    }
  }

  void private_control(char mark, std::string_view parameter_bytes, char final_byte) {
    const std::vector<int> p = parameters(parameter_bytes);
    if (mark == kGlyphSequenceStart.back() &&
        (final_byte == kGlyphSequenceEnd || final_byte == kOldGlyphSequenceEnd)) {
      if (p.front() < kByteValues) next_glyph_ = static_cast<std::uint8_t>(p.front());
    } else if (mark == kDecPrivate && (final_byte == 'h' || final_byte == 'l') &&
               std::find(p.begin(), p.end(), kIceColoursMode) != p.end()) {
      pen_.set_ice_colours(final_byte == 'h');
    }
  }

  void control(std::string_view parameter_bytes, char final_byte) {
    if (const char mark = ecma48::private_marker(parameter_bytes)) {
      private_control(mark, parameter_bytes.substr(1), final_byte);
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
        moved();
        break;
      case 'B':
        canvas_.move_by(count, 0);
        moved();
        break;
      case 'C':
        canvas_.move_by(0, count);
        moved();
        break;
      case 'D':
        canvas_.move_by(0, -count);
        moved();
        break;
      case 'H':
      case 'f':
        canvas_.move_to(std::max(p.front(), 1) - 1, p.size() > 1 ? std::max(p[1], 1) - 1 : 0);
        moved_to();
        break;
      case 's':
        canvas_.save();
        break;
      case 'u':
        canvas_.restore();
        moved_to();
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
    canvas_.drawn_from(at_);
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
    canvas_.drawn_from(at_);
    const int row = canvas_.row(), column = canvas_.column();
    if (which == kToEnd) canvas_.erase(row, column, kColumns, blank);
    if (which == kToStart) canvas_.erase(row, 0, column + 1, blank);
    if (which == kAll) canvas_.erase(row, 0, kColumns, blank);
  }

  static constexpr char32_t kNotUtf8 = 0x110000;

  std::string_view drawn_;
  bool utf8_;
  WrapRule wrap_;
  BrightBackground bright_;
  ArtCanvas canvas_;
  ArtPen pen_;
  std::optional<std::uint8_t> next_glyph_;
  std::size_t at_ = 0;  // where the token being taken starts in the art
  // Where in the art each note's first case is.
  std::optional<std::size_t> first_below_, first_right_, first_push_, first_unknown_;
  int unknown_ = 0;
  std::string unknown_told_;  // what became of the first character without a glyph
  // The last glyph ended its row and the next began at once; the cursor has
  // not moved since, but for a CR (at line_end_at_).
  bool row_ended_ = false;
  std::optional<std::size_t> line_end_at_;
  // Line ends so pushed down, counted once a glyph is drawn lower for them.
  int rows_pushed_ = 0;
  int unseen_pushes_ = 0;
  std::size_t unseen_push_at_ = 0;  // where the first of those not yet counted is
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
