// The one reset of every layer: after it nothing of an earlier run shows.
#include "app/run_state.h"

#include <gtest/gtest.h>

#include <string>

#include "app/reader_state.h"
#include "app/show_article.h"
#include "console/console_state.h"
#include "console/input_file.h"
#include "console/keyboard.h"
#include "console/line_places.h"
#include "console/text_screen.h"
#include "platform/backend.h"
#include "platform/keyboard_buffer.h"
#include "platform/video.h"
#include "reader_run.h"
#include "screen_checks.h"
#include "temp_directory.h"

namespace {

using namespace testing_screen;

TEST(RunStateTest, AFreshRunShowsNothingOfTheRunBefore) {
  const TempDirectory dir;
  dir.write("art.dat", reader_run::crlf_lines({"A", "B", "C"}));
  reader_run::fresh_run();
  // Something of the run left in every layer.
  app::reader_state().article_file = "art.dat";
  app::SetRedrawPath(app::RedrawPath::kLineByLine);
  console::set_color(14, 1);
  console::locate(5, 7);
  console::print_text("x");
  console::set_keys_from_stdin(true);
  console::open_input("art.dat");
  console::number_lines_from_here();
  platform::store_key(platform::make_key_word('k', 0));

  const platform::HeadlessBackend& backend = reader_run::fresh_run();
  EXPECT_EQ(app::reader_state().article_file, "");
  EXPECT_EQ(app::app_state().redraw_path, app::RedrawPath::kFromKeptPlace);
  EXPECT_EQ(console::text_screen().attribute, 0x07);
  EXPECT_EQ(console::text_screen().cursor_row, 1);
  EXPECT_EQ(console::text_screen().cursor_column, 1);
  EXPECT_FALSE(console::text_screen().used);
  EXPECT_FALSE(console::console_state().keys_from_stdin);
  EXPECT_FALSE(console::input_is_open());
  console::open_input("art.dat");
  EXPECT_FALSE(console::resume_near_line(1, 1));  // no line places
  EXPECT_EQ(platform::keys_stored(), 0u);
  EXPECT_EQ(row_text(5), std::string(80, ' '));
  EXPECT_EQ(attr_at(5, 7), 0x07);
  EXPECT_FALSE(platform::video().cursor_hidden);
  EXPECT_EQ(&platform::backend(), &backend);
}

}  // namespace
