#include "e2e/tour_expectations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "e2e/cp437_reference.h"

namespace tour {
namespace {

constexpr std::uint32_t rgb(int colour) {
  return cp437_reference::kVgaPalette[static_cast<std::size_t>(colour)];
}

// Screen images: a 7-byte header placing 4000 cell bytes at the start of the text screen.
constexpr std::size_t kImageHeaderSize = 7;
constexpr std::size_t kImageDataSize = 2 * kRows * kCols;
constexpr std::array<std::uint8_t, 6> kFullScreenPlacement = {0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};

constexpr int kBarRow = 2;
constexpr int kBoxTitleRow = 2;
constexpr int kFirstItemRow = 4;
// The box's side piece and the space before each label.
constexpr int kLabelIndent = 3;
constexpr char kLowerHalf = '\xDC';
constexpr char kUpperHalf = '\xDF';
constexpr char kFullBlock = '\xDB';

// The viewer.
constexpr int kFrameTopRow = 1;
constexpr int kFieldRow = 2;
constexpr int kFrameRuleRow = 3;
constexpr int kFooterRow = 23;
constexpr int kTitleColumn = 10;
constexpr int kAuthorColumn = 38;
constexpr std::size_t kFieldWidth = 17;
constexpr int kTextTop = 4;
constexpr int kTextBottom = 21;
constexpr float kWindowRows = 18;
constexpr float kPageStep = 17;
constexpr int kBarColumn = 62;
constexpr int kBarSquares = 10;
constexpr char kSquare = '\xFE';
// A repainted row is cleared up to here only.
constexpr int kClearedColumns = 79;
constexpr std::string_view kEndLine = "<EOF>";
constexpr std::string_view kBeginLine = "<BOF>";
constexpr char kFirstGlyphByte = 0x20;

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines as a sequential text read sees them: CR ends a line (with an LF after
// it), Ctrl-Z ends the data, NULs vanish.
std::vector<std::string> read_lines(const std::filesystem::path& path) {
  constexpr char kEndOfData = '\x1A';
  std::string data = read_bytes(path);
  data.erase(std::find(data.begin(), data.end(), kEndOfData), data.end());
  std::erase(data, '\0');
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\r') {
      line += data[i];
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
    if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool all_glyphs(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char byte) {
    return static_cast<unsigned char>(byte) >= static_cast<unsigned char>(kFirstGlyphByte);
  });
}

// The count line holding nothing but a number, with blanks around it.
float count_of(const std::string& line, const std::string& where) {
  const std::size_t first = line.find_first_not_of(' ');
  const std::size_t last = line.find_last_not_of(' ');
  float count = 0;
  if (first != std::string::npos) {
    const char* end = line.data() + last + 1;
    const auto [stop, error] = std::from_chars(line.data() + first, end, count);
    if (error == std::errc() && stop == end) return count;
  }
  throw std::runtime_error(where + ": count line \"" + line + "\" is not a lone number");
}

std::string repeated(char byte, int times) {
  return std::string(static_cast<std::size_t>(times), byte);
}

std::string hex(std::uint32_t value, int width) {
  std::ostringstream out;
  out << std::uppercase << std::hex << std::setfill('0') << std::setw(width) << value;
  return out.str();
}

}  // namespace

ExpectedScreen::ExpectedScreen() : cells_(kRows * kCols, ExpectedCell{U' ', {}, rgb(kBlack)}) {}

std::size_t ExpectedScreen::index(int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) {
    throw std::out_of_range("cell (" + std::to_string(row) + "," + std::to_string(col) + ")");
  }
  return static_cast<std::size_t>((row - 1) * kCols + (col - 1));
}

void ExpectedScreen::put(int row, int col, std::string_view bytes, int fg, int bg) {
  for (const char byte : bytes) {
    std::optional<std::uint32_t> foreground;
    if (byte != ' ') foreground = rgb(fg);
    at(row, col++) = {cp437_reference::glyph(static_cast<std::uint8_t>(byte)), foreground, rgb(bg)};
  }
}

ExpectedScreen image_screen(const std::filesystem::path& file) {
  const std::string image = read_bytes(file);
  if (image.size() < kImageHeaderSize + kImageDataSize ||
      !std::equal(
          kFullScreenPlacement.begin(), kFullScreenPlacement.end(), image.begin() + 1,
          [](std::uint8_t want, char got) { return want == static_cast<std::uint8_t>(got); })) {
    throw std::runtime_error(file.string() + " is not a full-screen image");
  }
  ExpectedScreen screen;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const std::size_t offset = kImageHeaderSize + 2 * ((row - 1) * kCols + (col - 1));
      const auto character = static_cast<std::uint8_t>(image[offset]);
      const auto attribute = static_cast<std::uint8_t>(image[offset + 1]);
      screen.at(row, col) = {cp437_reference::glyph(character),
                             cp437_reference::foreground_rgb(attribute),
                             cp437_reference::background_rgb(attribute)};
    }
  }
  return screen;
}

void draw_menu_bar(ExpectedScreen& screen, int highlighted, const Catalog& catalog) {
  for (int entry = 1; entry <= static_cast<int>(catalog.bar.size()); ++entry) {
    const BarEntry& bar = catalog.bar[static_cast<std::size_t>(entry - 1)];
    screen.put(kBarRow, bar.column, bar.text, entry == highlighted ? kWhite : kBlack, kLightGrey);
  }
}

const SectionMenu& menu_named(const Catalog& catalog, std::string_view name) {
  for (const SectionMenu& menu : catalog.menus) {
    if (menu.name == name) return menu;
  }
  throw std::invalid_argument("no menu " + std::string(name));
}

void draw_menu_box(ExpectedScreen& screen, const SectionMenu& menu, int choice) {
  const int right = menu.x + menu.width + 2;
  screen.put(kFrameTopRow, menu.x, " " + repeated(kLowerHalf, menu.width + 2) + " ", kDarkGrey,
             kBlack);
  for (int row = kBoxTitleRow; row < menu.bottom_row; ++row) {
    std::string cells = repeated(' ', menu.width);
    const int item = row - kFirstItemRow;
    if (row == kBoxTitleRow) {
      cells = menu.title;
    } else if (item >= 0 && item < static_cast<int>(menu.items.size())) {
      const std::string& label = menu.items[static_cast<std::size_t>(item)].label;
      cells.replace(1, label.size(), label);
    }
    screen.put(row, menu.x, std::string(" ") + kFullBlock, kDarkGrey, kBlack);
    screen.put(row, menu.x + 2, cells, kBlack, kLightGrey);
    screen.put(row, right, std::string(1, kFullBlock) + " ", kDarkGrey, kBlack);
  }
  screen.put(menu.bottom_row, menu.x, " " + repeated(kUpperHalf, menu.width + 2) + " ", kDarkGrey,
             kBlack);
  const MenuItem& lit = menu.items[static_cast<std::size_t>(choice - 1)];
  screen.put(kFirstItemRow + choice - 1, menu.x + kLabelIndent, lit.highlighted_label, kWhite,
             kLightGrey);
}

Article read_article(const std::filesystem::path& file, std::string_view marker) {
  const std::vector<std::string> lines = read_lines(file);
  const std::string where = file.filename().string() + " " + std::string(marker);
  const auto start = std::find(lines.begin(), lines.end(), marker);
  constexpr std::ptrdiff_t kHeaderLines = 5;  // marker, title, author, count, unused
  if (start == lines.end() || lines.end() - start < kHeaderLines) {
    throw std::runtime_error(where + ": no article");
  }
  Article article{start[1], start[2], count_of(start[3], where), {}};
  const auto end = std::find(start + kHeaderLines, lines.end(), kEndLine);
  if (end == lines.end()) throw std::runtime_error(where + ": no end line");
  article.body.assign(start + kHeaderLines, end);
  for (const std::string* field : {&article.title, &article.author}) {
    if (field->size() > kFieldWidth || !all_glyphs(*field)) {
      throw std::runtime_error(where + ": \"" + *field + "\" does not fit its frame field");
    }
  }
  for (const std::string& line : article.body) {
    if (line.size() > static_cast<std::size_t>(kCols) || !all_glyphs(line)) {
      throw std::runtime_error(where + ": body line \"" + line + "\" does not fit one row");
    }
  }
  return article;
}

ViewerScreen::ViewerScreen(Article article)
    : article_(std::move(article)), lines_per_square_(article_.line_count / kBarSquares) {
  draw_frame();
  first_page();
  // A page that cannot scroll goes straight to the wait for Escape, showing a full bar.
  if (!scrolls()) paint_bar(kLightGreen);
}

bool ViewerScreen::scrolls() const {
  return article_.line_count > kWindowRows;
}

void ViewerScreen::draw_frame() {
  screen_.put(kFrameTopRow, 1, repeated(kLowerHalf, kCols), kDarkGrey, kBlack);
  int col = 1;
  const auto field = [&](std::string_view bytes, int fg, int bg) {
    screen_.put(kFieldRow, col, bytes, fg, bg);
    col += static_cast<int>(bytes.size());
  };
  const std::string blank_field = "\xDD" + repeated(' ', kFieldWidth);
  field("  Title ", kBlack, kLightGrey);
  field(blank_field, kDarkGrey, kBlack);
  field("\xDE", kWhite, kBlack);
  field("  Author ", kBlack, kLightGrey);
  field(blank_field, kDarkGrey, kBlack);
  field("\xDE", kWhite, kBlack);
  field("  1% ", kBlack, kLightGrey);
  field("\xDD", kDarkGrey, kBlack);
  field(repeated(kSquare, kBarSquares), kGreen, kBlack);
  field("\xDE", kWhite, kBlack);
  field(" 1oo%   ", kBlack, kLightGrey);
  screen_.put(kFrameRuleRow, 1, repeated(kUpperHalf, kCols), kWhite, kBlack);

  col = 1;
  const auto footer = [&](std::string_view bytes, int fg, int bg) {
    screen_.put(kFooterRow, col, bytes, fg, bg);
    col += static_cast<int>(bytes.size());
  };
  constexpr int kShadeGap = 11;
  footer("\xDF\xDB", kDarkGrey, kBlack);
  footer("\xB2\xB1\xB0" + repeated(' ', kShadeGap), kDarkGrey, kLightGrey);
  footer("Up, Down, PgUp, PgDown To Scroll - [ESC] To Exit", kBlack, kLightGrey);
  footer(repeated(' ', kShadeGap) + "\xB0\xB1\xB2", kDarkGrey, kLightGrey);
  footer("\xDB\xDC", kDarkGrey, kBlack);

  screen_.put(kFieldRow, kTitleColumn, article_.title, kGreen, kBlack);
  screen_.put(kFieldRow, kAuthorColumn, article_.author, kGreen, kBlack);
}

void ViewerScreen::first_page() {
  int row = kTextTop;
  for (const std::string& line : article_.body) {
    if (row > kTextBottom) break;
    screen_.put(row++, 1, line, kLightGrey, kBlack);
  }
}

void ViewerScreen::paint_bar(int colour) {
  screen_.put(kFieldRow, kBarColumn, repeated(kSquare, kBarSquares), colour, kBlack);
}

void ViewerScreen::page_down() {
  window_top_ += kPageStep;
  if (window_top_ > article_.line_count) window_top_ = article_.line_count;
  window_bottom_ = window_top_ + kPageStep;
  redraw_window();
}

void ViewerScreen::page_up() {
  window_top_ -= kPageStep;
  if (window_top_ <= 0) window_top_ = 1;
  window_bottom_ = window_top_ + kPageStep;
  paint_bar(kGreen);
  redraw_window();
}

void ViewerScreen::print_body_row(int row, const std::string& line) {
  screen_.put(row, 1, repeated(' ', kClearedColumns), kLightGrey, kBlack);
  screen_.put(row, 1, line, kLightGrey, kBlack);
}

void ViewerScreen::redraw_window() {
  const float count = article_.line_count;
  if (window_bottom_ == count) {
    // The window stays on the last page: one line back, text untouched.
    window_bottom_ -= 1;
    window_top_ -= 1;
    paint_bar(kLightGreen);
    return;
  }
  if (window_bottom_ >= count) {
    window_bottom_ = count;
    window_top_ = count - kWindowRows;
  }
  float fill = window_bottom_ / lines_per_square_;
  if (fill > kBarSquares) fill = kBarSquares;
  const int squares = static_cast<int>(std::floor(fill));

  std::vector<std::string> lines = article_.body;
  lines.emplace_back(kEndLine);
  float line_number = 1;
  int row = kTextTop;
  for (const std::string& line : lines) {
    if (line == kEndLine || line == kBeginLine) return;
    if (line_number >= window_top_ && line_number <= window_bottom_) print_body_row(row++, line);
    line_number += 1;
    if (row > kTextBottom) return;
    screen_.put(kFieldRow, kBarColumn, repeated(kSquare, squares), kLightGreen, kBlack);
  }
}

ExpectedScreen left_for_the_shell(ExpectedScreen screen, e2e::CursorPosition cursor) {
  for (int row = cursor.row; row <= kRows; ++row) {
    for (int col = row == cursor.row ? cursor.col : 1; col <= kCols; ++col) {
      ExpectedCell& cell = screen.at(row, col);
      if (cell.ch == U' ' && cell.bg == rgb(kBlack)) cell = {U' ', {}, 0, true};
    }
  }
  return screen;
}

ExpectedScreen banner_screen(const Catalog& catalog) {
  ExpectedScreen screen;
  screen.put(1, 1, catalog.banner, kWhite, kBlack);
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      ExpectedCell& cell = screen.at(row, col);
      cell = {row == 1 ? cell.ch : U' ', {}, 0, true};
    }
  }
  return screen;
}

ExpectedScreen banner_painted_screen(const Catalog& catalog) {
  ExpectedScreen screen;
  screen.put(1, 1, catalog.banner, kWhite, kBlack);
  return left_for_the_shell(screen, {2, 1});
}

std::string differences(const e2e::PtyTerminal& terminal, const ExpectedScreen& expected) {
  constexpr int kShown = 8;
  int found = 0;
  std::string report;
  for (int row = 1; row <= std::min(kRows, terminal.rows()); ++row) {
    for (int col = 1; col <= std::min(kCols, terminal.cols()); ++col) {
      const ExpectedCell& want = expected.at(row, col);
      const e2e::TerminalCell got = terminal.cell(row, col);
      const bool same_colours =
          want.terminal_colours ? got.bg_default && !got.reverse
                                : !got.bg_default && got.fg_rgb == want.fg.value_or(got.fg_rgb) &&
                                      got.bg_rgb == want.bg;
      if (got.ch == want.ch && same_colours) continue;
      if (++found > kShown) continue;
      const std::string wanted_colours =
          want.terminal_colours ? "the terminal's colours"
                                : (want.fg ? hex(*want.fg, 6) : "any") + " on " + hex(want.bg, 6);
      const std::string got_colours = got.bg_default && !got.reverse
                                          ? "the terminal's colours"
                                          : hex(got.fg_rgb, 6) + " on " + hex(got.bg_rgb, 6);
      report += "(" + std::to_string(row) + "," + std::to_string(col) + ") want U+" +
                hex(want.ch, 4) + " " + wanted_colours + ", got U+" + hex(got.ch, 4) + " " +
                got_colours + "\n";
    }
  }
  if (found > kShown) report += std::to_string(found - kShown) + " more\n";
  return report;
}

}  // namespace tour
