#include "app/show_article.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/click_keys.h"
#include "app/reader_state.h"
#include "app/viewer_frame.h"
#include "console/clicks.h"
#include "console/input_file.h"
#include "console/keyboard.h"
#include "console/line_places.h"
#include "console/real_arithmetic.h"
#include "console/text_screen.h"
#include "content/article_reader.h"
#include "platform/pc_colours.h"

namespace app {
namespace {

using console::add_reals;
using console::kFirstLine;
using console::kLastExactLine;
using console::subtract_reals;

constexpr float kPageLines = 18;  // rows 4-21
constexpr float kPageStep = 17;   // a page step keeps one line of the old window
constexpr float kBarSquares = 10;
constexpr float kFirstTextRow = 4;
constexpr float kLastTextRow = 21;
constexpr int kClearWidth = 79;  // column 80 is left as it is
constexpr std::uint64_t kAllLines = std::numeric_limits<std::uint64_t>::max();

using namespace platform::pc_colour;
constexpr PcColour kText = kLightGrey;  // the article's lines

// What the viewer knows of the article besides the window: its line count
// from the header.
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

// A redraw resumes from a place an earlier one kept, or passes lines over in
// runs, only when it prints to the screen. Redirected output receives every
// square the viewer draws, so there every line is read.
bool places_in_use() {
  return app_state().redraw_path == RedrawPath::kFromKeptPlace && console::printing_on_screen();
}

bool runs_in_use() {
  return app_state().redraw_path != RedrawPath::kLineByLine && console::printing_on_screen();
}

// Resumes the channel near the line, when its file is the one whose body
// lines were numbered and is unchanged since (console/line_places.h), and
// returns the line it is at. Nothing for another file, or when kept places
// are not in use.
std::optional<float> resume_near(float line) {
  if (!places_in_use()) return std::nullopt;
  return console::resume_near_line(line, kPageStep);
}

// How many of the lines from `line` on lie before the window; kAllLines
// when none of them is in it.
std::uint64_t lines_before_window(float line) {
  const ReaderState& reader = reader_state();
  const double from = line;
  if (from > reader.window_bottom) return kAllLines;
  const double first = std::max(from, console::whole_line_at_or_after(reader.window_top));
  if (first > reader.window_bottom || first > kLastExactLine) return kAllLines;
  return static_cast<std::uint64_t>(first - from);
}

float advance(float line, std::uint64_t lines) {
  const double reached = std::min(double{line} + static_cast<double>(lines), kLastExactLine);
  return static_cast<float>(reached);
}

struct Passed {
  std::uint64_t count = 0;  // 0: read the next line
  bool stopped = false;     // the last of them was a line to stop at
  float next_line = 0;      // the line the channel is at after them
};

// Passes over the lines from `line` on that lie before the window, as
// reading them would, and stops at a sentinel.
Passed pass_lines_before_window(float line) {
  const ReaderState& reader = reader_state();
  const std::uint64_t most = lines_before_window(line);
  if (most == 0) return {};
  const std::array<std::string_view, 2> sentinels = {reader.end_sentinel, reader.begin_sentinel};
  const console::SkippedLines skipped = console::skip_lines(most, sentinels);
  return {skipped.count, skipped.stopped, advance(line, skipped.count)};
}

// The window's lines from first_line on: the same drawing as a loop that
// reads every line, prints those in the window and draws the squares after
// each. Once the squares are drawn, a line that prints nothing would only
// draw them again as they are, so such lines may be passed over in a run.
void draw_window(const Article& article, float first_line) {
  const ReaderState& reader = reader_state();
  const bool runs = runs_in_use();
  float line_number = first_line;
  float row = kFirstTextRow;
  bool squares_drawn = false;
  if (line_number > kFirstLine) {
    // Resumed: the colour and the squares as the lines before left them.
    console::set_color(kText);
    draw_squares(article);
    squares_drawn = true;
  }
  for (;;) {
    console::set_color(kText);
    if (runs && squares_drawn && !in_window(line_number)) {
      const Passed passed = pass_lines_before_window(line_number);
      if (passed.stopped) return;
      if (passed.count > 0) {
        line_number = passed.next_line;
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
  // An unchanged file goes on at the body's first line: no search, no header.
  const bool at_body = resume_near(kFirstLine).has_value();
  if (!at_body) content::skip_to_marker(reader.article_file, reader.article_marker);
  if (reader.window_bottom == article.line_count) {
    reader.window_bottom = subtract_reals(reader.window_bottom, 1);
    reader.window_top = subtract_reals(reader.window_top, 1);
    PaintBar(kLightGreen);
    return;
  }
  if (!at_body) {
    content::pass_over_header();
    console::number_lines_from_here();
  }
  if (reader.window_bottom >= article.line_count) {
    reader.window_bottom = article.line_count;
    reader.window_top = subtract_reals(article.line_count, kPageLines);
  }
  draw_window(article, resume_near(reader.window_top).value_or(kFirstLine));
}

Article open_article() {
  ReaderState& reader = reader_state();
  console::open_input(reader.article_file);
  content::skip_to_marker(reader.article_file, reader.article_marker);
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
  console::read_line();               // the fifth header line is not used
  console::number_lines_from_here();  // the body's line 1, for the redraws to come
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
  while (console::poll_key_or_click(viewer_click) != console::key::kEscape) {
  }
}

}  // namespace

void SetRedrawPath(RedrawPath path) {
  app_state().redraw_path = path;
}

void ShowArticle() {
  ReaderState& reader = reader_state();
  const Article article = open_article();
  console::set_color(kWhite, kBlack);
  console::clear_screen();
  DrawViewerFrame();
  console::locate(static_cast<int>(kFirstTextRow), 1);
  print_first_page();
  for (;;) {
    const Outcome outcome = act_on_key(console::poll_key_or_click(viewer_click), article);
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
