#include "app/show_article.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/article_positions.h"
#include "app/reader_state.h"
#include "app/viewer_frame.h"
#include "console/input_file.h"
#include "console/keyboard.h"
#include "console/real_arithmetic.h"
#include "console/text_screen.h"
#include "content/article_reader.h"

namespace app {
namespace {

using console::add_reals;
using console::subtract_reals;

constexpr float kFirstLine = 1;
constexpr float kPageLines = 18;  // rows 4-21
constexpr float kPageStep = 17;   // a page step keeps one line of the old window
constexpr float kBarSquares = 10;
constexpr float kFirstTextRow = 4;
constexpr float kLastTextRow = 21;
constexpr int kClearWidth = 79;  // column 80 keeps what it shows

enum Colour { kBlack = 0, kGreen = 2, kText = 7, kLightGreen = 10, kWhite = 15 };

// What one call of the viewer knows beyond the window: the header's count.
struct Article {
  float line_count = 0;
  float lines_per_square = 0;
};

enum class Outcome { kPollAgain, kEndWait, kExit };

void PaintBar(int colour) {
  console::locate(kPercentBarRow, kPercentBarColumn);
  console::set_color(colour);
  console::print_line(std::string(kPercentBarSquares, '\xFE'));
}

bool is_sentinel(const std::string& line, const std::string& sentinel) {
  return line == sentinel;
}

RedrawPath g_path = RedrawPath::kFromKeptPlace;

ArticlePositions& positions() {
  static ArticlePositions kept;
  return kept;
}

bool positions_in_use() {
  return g_path == RedrawPath::kFromKeptPlace && console::printing_on_screen();
}

bool runs_in_use() {
  return g_path != RedrawPath::kLineByLine && console::printing_on_screen();
}

void draw_squares(const Article& article) {
  console::set_color(kLightGreen);
  float fill = console::divide_reals(reader_state().window_bottom, article.lines_per_square);
  if (fill > kBarSquares) fill = kBarSquares;
  console::locate(kPercentBarRow, kPercentBarColumn);
  for (float k = 1; k <= fill; k = add_reals(k, 1)) console::print_text("\xFE");
}

bool in_window(float line_number) {
  const ReaderState& reader = reader_state();
  return line_number >= reader.window_top && line_number <= reader.window_bottom;
}

constexpr std::uint64_t kAllLines = std::numeric_limits<std::uint64_t>::max();

// The first whole line number at or after a value, kept within the lines
// that can be counted (a lower value gives line 1). Without a call into the
// maths library, which only this path would bring into memory.
double whole_line_at_or_after(double value) {
  if (value <= kFirstLine) return kFirstLine;
  if (value > kLastExactLine) return kLastExactLine + 1;
  const auto whole = static_cast<double>(static_cast<std::int64_t>(value));
  return whole < value ? whole + 1 : whole;
}

// How many lines from line_number on lie before the next line that is in
// the window or that a place is wanted at: all, when there is none.
std::uint64_t lines_before_next_stop(float line_number, std::optional<double> wanted) {
  const ReaderState& reader = reader_state();
  const double from = line_number;
  double stop = kLastExactLine + 1;
  if (from <= reader.window_bottom) {
    const double first_in_window = std::max(from, whole_line_at_or_after(reader.window_top));
    if (first_in_window <= reader.window_bottom) stop = first_in_window;
  }
  if (wanted && *wanted >= from) stop = std::min(stop, whole_line_at_or_after(*wanted));
  if (stop > kLastExactLine) return kAllLines;
  return static_cast<std::uint64_t>(stop - from);
}

float advance(float line_number, std::uint64_t lines) {
  const double reached = std::min(double{line_number} + static_cast<double>(lines), kLastExactLine);
  return static_cast<float>(reached);
}

// The window's lines from line_number on: the same drawing as a loop that
// reads every line, prints those in the window and draws the squares after
// each. Once the squares are drawn, a line that prints nothing would only
// draw them again as they are, so such lines are passed over in a run;
// output that is not the screen receives every square, so it gets the loop.
void draw_window(const Article& article, float line_number, PlaceTaker& places) {
  ReaderState& reader = reader_state();
  const std::array<std::string_view, 2> sentinels = {reader.end_sentinel, reader.begin_sentinel};
  const bool runs = runs_in_use();
  float row = kFirstTextRow;
  bool squares_drawn = false;
  if (line_number > kFirstLine) {
    // Resumed: as the lines before left it.
    console::set_color(kText);
    draw_squares(article);
    squares_drawn = true;
  }
  for (;;) {
    console::set_color(kText);
    places.reached(line_number);
    if (runs && squares_drawn && !in_window(line_number)) {
      const std::uint64_t most = lines_before_next_stop(line_number, places.wanted());
      if (most > 0) {
        const console::SkippedLines skipped = console::skip_lines(most, sentinels);
        if (skipped.stopped) return;
        line_number = advance(line_number, skipped.count);
        continue;
      }
    }
    const std::string line = console::read_line();
    if (is_sentinel(line, reader.end_sentinel) || is_sentinel(line, reader.begin_sentinel)) return;
    if (in_window(line_number)) {
      const int screen_row = console::real_to_integer(row);
      console::locate(screen_row, 1);
      console::print_line(std::string(kClearWidth, ' '));
      console::locate(screen_row, 1);
      console::print_line(line);
      row = add_reals(row, 1);
    }
    line_number = add_reals(line_number, 1);
    if (row > kLastTextRow) return;
    draw_squares(article);
    squares_drawn = true;
  }
}

void RedrawWindow(const Article& article) {
  ReaderState& reader = reader_state();
  console::close_input();
  console::open_input(reader.article_file);
  ArticlePositions& kept = positions();
  // At the body's first line when the file is the one the places are of.
  const bool at_body = positions_in_use() && kept.resume_at_body();
  if (!at_body) {
    kept.clear();
    content::skip_to_marker(reader.article_marker);
  }
  if (reader.window_bottom == article.line_count) {
    reader.window_bottom = subtract_reals(reader.window_bottom, 1);
    reader.window_top = subtract_reals(reader.window_top, 1);
    PaintBar(kLightGreen);
    return;
  }
  if (!at_body) {
    content::pass_over_header();
    if (positions_in_use()) kept.keep_body(console::mark_input());
  }
  if (reader.window_bottom >= article.line_count) {
    reader.window_bottom = article.line_count;
    reader.window_top = subtract_reals(article.line_count, kPageLines);
  }
  const float line_number =
      at_body ? kept.resume_before(reader.window_top).value_or(kFirstLine) : kFirstLine;
  PlaceTaker places(positions_in_use() ? &kept : nullptr, reader.window_top, kPageStep);
  draw_window(article, line_number, places);
}

Article open_article() {
  ReaderState& reader = reader_state();
  console::open_input(reader.article_file);
  content::skip_to_marker(reader.article_marker);
  content::ArticleHeader header = content::read_article_header();
  reader.article_title = std::move(header.title);
  reader.article_author = std::move(header.author);
  Article article;
  article.line_count = header.line_count;
  article.lines_per_square = console::divide_reals(article.line_count, kBarSquares);
  return article;
}

void print_first_page() {
  const ReaderState& reader = reader_state();
  console::read_line();  // the fifth header line is not used
  float printed = 0;
  for (;;) {
    console::set_color(kText);
    const std::string line = console::read_line();
    if (is_sentinel(line, reader.end_sentinel)) return;
    console::print_line(line);
    if (console::at_end()) return;
    printed = add_reals(printed, 1);
    if (printed == kPageLines) return;
  }
}

Outcome act_on_key(const console::KeyString& key, const Article& article) {
  ReaderState& reader = reader_state();
  float& top = reader.window_top;
  float& bottom = reader.window_bottom;
  if (key == console::key::kUp) {
    top = subtract_reals(top, 1);
    if (top == 0) top = kFirstLine;
    bottom = add_reals(top, kPageStep);
    PaintBar(kGreen);
  } else if (key == console::key::kDown) {
    top = add_reals(top, 1);
    if (top > article.line_count) top = article.line_count;
    bottom = add_reals(top, kPageStep);
  } else if (key == console::key::kPageUp) {
    top = subtract_reals(top, kPageStep);
    if (top <= 0) top = kFirstLine;
    bottom = add_reals(top, kPageStep);
    PaintBar(kGreen);
  } else if (key == console::key::kPageDown) {
    top = add_reals(top, kPageStep);
    if (top > article.line_count) top = article.line_count;
    bottom = add_reals(top, kPageStep);
  } else if (key == console::key::kEscape) {
    return Outcome::kExit;
  } else {
    return article.line_count > kPageLines ? Outcome::kPollAgain : Outcome::kEndWait;
  }
  RedrawWindow(article);
  return Outcome::kPollAgain;
}

void end_wait() {
  PaintBar(kLightGreen);
  while (console::poll_key() != console::key::kEscape) {
  }
}

}  // namespace

void SetRedrawPath(RedrawPath path) {
  g_path = path;
}

void ShowArticle() {
  ReaderState& reader = reader_state();
  positions().clear();
  const Article article = open_article();
  console::set_color(kWhite, kBlack);
  console::clear_screen();
  DrawViewerFrame();
  console::locate(static_cast<int>(kFirstTextRow), 1);
  print_first_page();
  for (;;) {
    const Outcome outcome = act_on_key(console::poll_key(), article);
    if (outcome == Outcome::kExit) break;
    if (outcome == Outcome::kEndWait) {
      end_wait();
      break;
    }
  }
  reader.window_top = kFirstLine;
  reader.window_bottom = kPageLines;
  console::close_input();
}

}  // namespace app
