#include "app/show_article.h"

#include <array>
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
#include "platform/pc_colours.h"

namespace app {
namespace {

using console::add_reals;
using console::subtract_reals;

constexpr float kPageLines = 18;  // rows 4-21
constexpr float kPageStep = 17;   // a page step keeps one line of the old window
constexpr float kBarSquares = 10;
constexpr float kFirstTextRow = 4;
constexpr float kLastTextRow = 21;
constexpr int kClearWidth = 79;  // column 80 keeps what it shows

using namespace platform::pc_colour;
constexpr PcColour kText = kLightGrey;  // the article's lines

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

// The window's lines from the approach's first line on: the same drawing as
// a loop that reads every line, prints those in the window and draws the
// squares after each. Once the squares are drawn, a line that prints nothing
// would only draw them again as they are, so the approach may pass such
// lines over in a run.
void draw_window(const Article& article, WindowApproach& approach) {
  ReaderState& reader = reader_state();
  float line_number = approach.first_line();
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
    const WindowApproach::Passed passed =
        approach.pass_from(line_number, squares_drawn && !in_window(line_number));
    if (passed.stopped) return;
    if (passed.count > 0) {
      line_number = passed.next_line;
      continue;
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
  const bool at_body = resume_at_body();
  if (!at_body) content::skip_to_marker(reader.article_file, reader.article_marker);
  if (reader.window_bottom == article.line_count) {
    reader.window_bottom = subtract_reals(reader.window_bottom, 1);
    reader.window_top = subtract_reals(reader.window_top, 1);
    PaintBar(kLightGreen);
    return;
  }
  if (!at_body) {
    content::pass_over_header();
    keep_body_start();
  }
  if (reader.window_bottom >= article.line_count) {
    reader.window_bottom = article.line_count;
    reader.window_top = subtract_reals(article.line_count, kPageLines);
  }
  const std::array<std::string_view, 2> sentinels = {reader.end_sentinel, reader.begin_sentinel};
  WindowApproach approach(at_body, reader.window_top, reader.window_bottom, kPageStep, sentinels);
  draw_window(article, approach);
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

void ShowArticle() {
  ReaderState& reader = reader_state();
  forget_places();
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
