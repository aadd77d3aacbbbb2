// Everything the reader keeps for the run, in one place: its program-wide
// values (ReaderState), alive for the whole run, and how the viewer redraws.
// There is one of each for the process; the reader's start gives ReaderState
// its start values, and a test makes both fresh (app/run_state.h).
#pragma once

#include <string>

#include "content/catalog.h"

namespace app {

struct ReaderState {
  std::string background_file;
  std::string article_file;
  std::string article_marker;
  std::string article_title;
  std::string article_author;
  std::string end_sentinel;
  std::string begin_sentinel;
  float window_top = 0;
  float window_bottom = 0;
  int main_choice = 0;
};

// How a redraw reaches its window, all with the same result: from a place
// kept from earlier keys (the default), from the first line passing over
// lines outside the window, or reading and handling every line in turn.
// Tests and benchmarks choose (SetRedrawPath, show_article.h).
enum class RedrawPath { kFromKeptPlace, kFromFirstLine, kLineByLine };

struct AppState {
  ReaderState reader;
  RedrawPath redraw_path = RedrawPath::kFromKeptPlace;
};

inline AppState& app_state() {
  static AppState state;
  return state;
}

inline ReaderState& reader_state() {
  return app_state().reader;
}

// The values the reader starts with: the sentinels, the first bar entry,
// the window on lines 1-18 and the catalog's title image as the background.
void set_start_values(ReaderState& state, const content::Catalog& catalog);

}  // namespace app
