// A small terminal for the screen writer's tests: cursor positioning, erases,
// colours, reverse video, UTF-8 or 8-bit Latin-1 characters and the DEC
// line-drawing set, a scroll region with lines inserted and deleted in it;
// autowrap off. Anything else it is sent counts as an error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace tiny_terminal {

// Colours as a cell ends up with them, in a form that tells apart "never
// set" (the terminal's default) from every explicit choice.
struct Rendition {
  std::string foreground;  // empty: the terminal's default
  std::string background;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Rendition&) const = default;
};

// What a VT100 shows for the bytes 0x60-0x7E while its line-drawing set is chosen.
constexpr std::u32string_view kLineDrawingFrom60 = U"◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·";

// The numbers of a control sequence's parameters ("1;;5" is 1, 0, 5).
inline std::vector<int> parameters_of(std::string_view parameters) {
  std::vector<int> values;
  std::string number;
  for (char c : parameters) {
    if (c == ';') {
      values.push_back(number.empty() ? 0 : std::stoi(number));
      number.clear();
    } else {
      number += c;
    }
  }
  values.push_back(number.empty() ? 0 : std::stoi(number));
  return values;
}

class TinyTerminal {
 public:
  enum class Encoding { kUtf8, kLatin1 };

  struct Cell {
    char32_t glyph = U'?';
    Rendition rendition;
    bool written = false;
  };

  explicit TinyTerminal(int rows = 25, int columns = 80, Encoding encoding = Encoding::kUtf8)
      : rows_(rows), columns_(columns), encoding_(encoding), cells_(rows * columns) {}

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        i = escape(bytes, i);
      } else if (byte < 0x20 || byte == 0x7F ||
                 (encoding_ == Encoding::kLatin1 && byte >= 0x80 && byte < 0xA0)) {
        fail("control byte " + std::to_string(byte));
        ++i;
      } else {
        i = glyph(bytes, i);
      }
    }
  }

  const Cell& at(int row, int column) const { return cells_[(row - 1) * columns_ + column - 1]; }
  // The cells as code page 437 text in UTF-8; '?' for glyphs the code page lacks.
  std::string text(int row, int first, int last) const {
    std::string out;
    for (int c = first; c <= last; ++c) {
      out +=
          platform::cp437::to_utf8(platform::cp437::from_unicode(at(row, c).glyph).value_or('?'));
    }
    return out;
  }
  const std::string& errors() const { return errors_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool line_drawing() const { return line_drawing_; }
  bool region_is_whole_screen() const { return top_ == 1 && bottom_ == rows_; }

 private:
  void fail(const std::string& what) { errors_ += what + "; "; }

  std::size_t escape(std::string_view bytes, std::size_t i) {
    if (i + 1 < bytes.size() && bytes[i + 1] == '(') {
      if (i + 2 >= bytes.size() || (bytes[i + 2] != '0' && bytes[i + 2] != 'B')) {
        fail("unknown character set");
        return i + 2;
      }
      line_drawing_ = bytes[i + 2] == '0';
      return i + 3;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      fail("ESC not followed by [ or (");
      return i + 1;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
      ++end;
    }
    if (end >= bytes.size()) {
      fail("unterminated sequence");
      return end;
    }
    const std::vector<int> values = parameters_of(bytes.substr(i + 2, end - i - 2));
    switch (bytes[end]) {
      case 'H':
        row_ = std::max(values[0], 1);
        column_ = values.size() > 1 ? std::max(values[1], 1) : 1;
        if (row_ > rows_ || column_ > columns_) fail("cursor off the screen");
        break;
      case 'J':
        if (values[0] == 2) {
          erase(0, cells_.size());
        } else if (values[0] == 0) {
          erase(index(row_, column_), cells_.size());
        } else {
          fail("unexpected erase");
        }
        break;
      case 'K':
        if (values[0] != 0) fail("unexpected line erase");
        erase(index(row_, column_), index(row_, columns_) + 1);
        break;
      case 'm':
        select_rendition(values);
        break;
      case 'r':
        set_region(end > i + 2 ? values : std::vector<int>{});
        break;
      case 'L':
      case 'M':
        move_lines(std::max(values[0], 1), bytes[end] == 'L');
        break;
      default:
        fail(std::string("unexpected final ") + bytes[end]);
    }
    return end + 1;
  }

  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + column - 1);
  }

  // DECSTBM: no parameters for the whole screen; the cursor goes home.
  void set_region(const std::vector<int>& values) {
    top_ = values.empty() || values[0] == 0 ? 1 : values[0];
    bottom_ = values.size() < 2 || values[1] == 0 ? rows_ : values[1];
    if (top_ >= bottom_ || bottom_ > rows_) fail("bad scroll region");
    row_ = 1;
    column_ = 1;
  }

  // IL and DL at the cursor's row inside the region: the lines below it in
  // the region move down or up, and lines come in blank in the current
  // colours, as terminals with background colour erase do.
  void move_lines(int count, bool insert) {
    if (row_ < top_ || row_ > bottom_) {
      fail("lines moved outside the region");
      return;
    }
    count = std::min(count, bottom_ - row_ + 1);
    const auto line = [&](int row) { return cells_.begin() + index(row, 1); };
    if (insert) {
      std::copy_backward(line(row_), line(bottom_ + 1 - count), line(bottom_ + 1));
      erase(index(row_, 1), index(row_ + count, 1));
    } else {
      std::copy(line(row_ + count), line(bottom_ + 1), line(row_));
      erase(index(bottom_ + 1 - count, 1), index(bottom_ + 1, 1));
    }
    column_ = 1;
  }

  // Erases take the current colours, as terminals with background colour erase do.
  void erase(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) cells_[k] = Cell{U' ', rendition_, true};
  }

  void select_rendition(const std::vector<int>& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      const int v = values[k];
      if (v == 0) {
        rendition_ = Rendition{};
      } else if (v == 1) {
        rendition_.bold = true;
      } else if (v == 5) {
        rendition_.blink = true;
      } else if (v == 7) {
        rendition_.reverse = true;
      } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
        rendition_.foreground = "ansi " + std::to_string(v);
      } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
        rendition_.background = "ansi " + std::to_string(v);
      } else if ((v == 38 || v == 48) && k + 1 < values.size()) {
        std::string& target = v == 38 ? rendition_.foreground : rendition_.background;
        if (values[k + 1] == 5 && k + 2 < values.size()) {
          target = "index " + std::to_string(values[k + 2]);
          k += 2;
        } else if (values[k + 1] == 2 && k + 4 < values.size()) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "rgb %02X%02X%02X", values[k + 2], values[k + 3],
                        values[k + 4]);
          target = hex;
          k += 4;
        } else {
          fail("bad extended colour");
        }
      } else {
        fail("unexpected rendition " + std::to_string(v));
      }
    }
  }

  std::size_t glyph(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    char32_t value = lead;
    if (encoding_ == Encoding::kUtf8 && lead >= 0x80) {
      length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      value = lead & (0x7F >> length);
      for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k) {
        value = (value << 6) | (bytes[i + k] & 0x3F);
      }
    }
    if (line_drawing_ && value >= 0x60 && value <= 0x7E) value = kLineDrawingFrom60[value - 0x60];
    cells_[index(row_, column_)] = Cell{value, rendition_, true};
    if (column_ < columns_) ++column_;
    return i + length;
  }

  int rows_;
  int columns_;
  Encoding encoding_;
  std::vector<Cell> cells_;
  Rendition rendition_;
  bool line_drawing_ = false;
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = rows_;
  std::string errors_;
};

}  // namespace tiny_terminal
