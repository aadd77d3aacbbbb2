// Expected screens for the tour through the reader: the background images,
// the menu bar, the section menus' boxes, the viewer's frame and pages and the
// farewell banner, computed from the catalog, its data files and the
// reader's drawing rules, never from the program's own code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_terminal.h"

namespace tour {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// Text-mode colour numbers the reader draws with.
inline constexpr int kBlack = 0;
inline constexpr int kGreen = 2;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightGreen = 10;
inline constexpr int kWhite = 15;

struct ExpectedCell {
  char32_t ch = U' ';
  std::optional<std::uint32_t> fg;  // empty: any, as on a blank
  std::uint32_t bg = 0;
  bool terminal_colours = false;  // a blank in the terminal's own colours, not the display's
};

class ExpectedScreen {
 public:
  ExpectedScreen();
  ExpectedCell& at(int row, int col) { return cells_[index(row, col)]; }
  const ExpectedCell& at(int row, int col) const { return cells_[index(row, col)]; }
  // Code page 437 bytes from (row, col) rightwards on one row; blanks take any foreground.
  void put(int row, int col, std::string_view bytes, int fg, int bg);

 private:
  static std::size_t index(int row, int col);
  std::vector<ExpectedCell> cells_;
};

// A full-screen image file, cell for cell; throws when the file is not one.
ExpectedScreen image_screen(const std::filesystem::path& file);

enum class ItemAction { kOpenArticle, kShowPictureThenArticle, kSetBackground };

// Texts in code page 437 bytes.
struct MenuItem {
  std::string label;
  std::string highlighted_label;
  ItemAction action;
  std::string file;  // the article file, or the new background image
  std::string marker;
  std::string picture;
  bool operator==(const MenuItem&) const = default;
};

struct SectionMenu {
  std::string name;  // the text of its bar entry
  int bar_entry;     // from 1
  int x;
  int width;
  std::string title;  // W cells
  std::vector<MenuItem> items;
  int bottom_row;
  bool operator==(const SectionMenu&) const = default;
};

struct BarEntry {
  std::string text;
  int column;
  bool operator==(const BarEntry&) const = default;
};

// What an issue offers: its bar with Quit last, one menu per entry before it.
struct Catalog {
  std::vector<BarEntry> bar;
  std::vector<SectionMenu> menus;
  std::string title_image;
  std::string banner;
  bool operator==(const Catalog&) const = default;
};

// Vorne #1's, from its tables of contents.
const Catalog& vorne1_catalog();

// An issue's catalog file, its places left out worked out by the drawing
// rules; throws when the file is not one the tour can use.
Catalog catalog_from_file(const std::filesystem::path& file);

// Vorne #1's six bar entries, counted from 1.
inline constexpr int kQuitEntry = 6;
// The bar entries over row 2, entry `highlighted` (from 1) lit.
void draw_menu_bar(ExpectedScreen& screen, int highlighted,
                   const Catalog& catalog = vorne1_catalog());

const SectionMenu& menu_named(const Catalog& catalog, std::string_view name);
// The box with its labels and the highlight on item `choice` (from 1).
void draw_menu_box(ExpectedScreen& screen, const SectionMenu& menu, int choice);

struct Article {
  std::string title;
  std::string author;
  float line_count = 0;
  std::vector<std::string> body;  // the lines before "<EOF>"
};

// The first article of the file that starts at a line equal to `marker`;
// throws when the file does not hold one in the layout the tour relies on.
Article read_article(const std::filesystem::path& file, std::string_view marker);

// The viewer's screen as the reader paints it, following its window and bar
// from the first page through the page keys.
class ViewerScreen {
 public:
  explicit ViewerScreen(Article article);
  bool scrolls() const;
  void page_down();
  void page_up();
  const ExpectedScreen& screen() const { return screen_; }
  const Article& article() const { return article_; }

 private:
  void draw_frame();
  void first_page();
  void paint_bar(int colour);
  void redraw_window();
  void print_body_row(int row, const std::string& line);

  Article article_;
  float lines_per_square_;
  float window_top_ = 1;
  float window_bottom_ = 18;
  ExpectedScreen screen_;
};

// The screen as the end leaves it for the shell: from the cursor on, where
// the shell writes next, the blanks on black are the terminal's own.
ExpectedScreen left_for_the_shell(ExpectedScreen screen, e2e::CursorPosition cursor);

// What Quit leaves on a terminal that was blank before the run: the shell's
// screen back, the banner printed on its row 1 in the terminal's own
// colours, and the cursor on row 2 where the shell goes on.
ExpectedScreen banner_screen(const Catalog& catalog = vorne1_catalog());
// The same on a terminal without an alternate screen: the final picture
// itself, the banner in white on black.
ExpectedScreen banner_painted_screen(const Catalog& catalog = vorne1_catalog());

// Up to a few differing cells, described; empty when the screen is as expected.
// A terminal smaller than the screen is compared where it reaches.
std::string differences(const e2e::PtyTerminal& terminal, const ExpectedScreen& expected);

}  // namespace tour
