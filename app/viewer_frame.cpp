#include "app/viewer_frame.h"

#include <string>
#include <string_view>

#include "app/reader_state.h"
#include "console/text_screen.h"
#include "content/catalog_layout.h"
#include "platform/pc_colours.h"

namespace app {
namespace {

using content::layout::kScreenColumns;

constexpr int kFieldWidth = 17;
constexpr int kFieldsRow = 2;
constexpr int kHelpRow = 23;
// The help's words stand after two cells of the edge, three of shades and eleven spaces.
constexpr int kHelpTextColumn = 17;
constexpr std::string_view kHelpText = "Up, Down, PgUp, PgDown To Scroll - [ESC] To Exit";
constexpr std::string_view kExitHelp = "[ESC] To Exit";
constexpr int kExitHelpColumn = kHelpTextColumn + static_cast<int>(kHelpText.find(kExitHelp));
constexpr int kTitleColumn = 10;
constexpr int kAuthorColumn = 38;

constexpr char kLowerHalf = '\xDC';
constexpr char kUpperHalf = '\xDF';
constexpr char kLeftHalf = '\xDD';
constexpr char kRightHalf = '\xDE';
constexpr char kFullBlock = '\xDB';
constexpr char kSquare = '\xFE';

using namespace platform::pc_colour;

std::string field_edge() {
  return kLeftHalf + std::string(kFieldWidth, ' ');
}

}  // namespace

bool on_exit_help(int row, int column) {
  return row == kHelpRow && column >= kExitHelpColumn &&
         column < kExitHelpColumn + static_cast<int>(kExitHelp.size());
}

void DrawViewerFrame() {
  using console::print_line;
  using console::print_text;
  using console::set_color;
  set_color(kDarkGrey, kBlack);
  print_line(std::string(kScreenColumns, kLowerHalf));
  set_color(kBlack, kLightGrey);
  print_text("  Title ");
  set_color(kDarkGrey, kBlack);
  print_text(field_edge());
  set_color(kWhite, kBlack);
  print_text(std::string(1, kRightHalf));
  set_color(kBlack, kLightGrey);
  print_text("  Author ");
  set_color(kDarkGrey, kBlack);
  print_text(field_edge());
  set_color(kWhite, kBlack);
  print_text(std::string(1, kRightHalf));
  set_color(kBlack, kLightGrey);
  print_text("  1% ");
  set_color(kDarkGrey, kBlack);
  print_text(std::string(1, kLeftHalf));
  set_color(kGreen);
  print_text(std::string(kPercentBarSquares, kSquare));
  set_color(kWhite);
  print_text(std::string(1, kRightHalf));
  set_color(kBlack, kLightGrey);
  print_line(" 1oo%   ");
  set_color(kWhite, kBlack);
  print_line(std::string(kScreenColumns, kUpperHalf));

  console::locate(kHelpRow, 1);
  set_color(kDarkGrey, kBlack);
  print_text(std::string{kUpperHalf, kFullBlock});
  set_color(kDarkGrey, kLightGrey);
  print_text("\xB2\xB1\xB0" + std::string(11, ' '));
  set_color(kBlack);
  print_text(std::string(kHelpText));
  set_color(kDarkGrey, kLightGrey);
  print_text(std::string(11, ' ') + "\xB0\xB1\xB2");
  set_color(kDarkGrey, kBlack);
  print_line(std::string{kFullBlock, kLowerHalf});

  set_color(kGreen, kBlack);
  console::locate(kFieldsRow, kTitleColumn);
  print_line(reader_state().article_title);
  console::locate(kFieldsRow, kAuthorColumn);
  print_line(reader_state().article_author);
}

}  // namespace app
