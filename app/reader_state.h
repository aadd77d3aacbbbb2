// The program-wide values of the reader, alive for the whole run.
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

ReaderState& reader_state();

// The values the reader starts with: the sentinels, the first bar entry,
// the window on lines 1-18 and the catalog's title image as the background.
void set_start_values(ReaderState& state, const content::Catalog& catalog);

}  // namespace app
