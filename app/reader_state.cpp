#include "app/reader_state.h"

#include "content/article_reader.h"

namespace app {

void set_start_values(ReaderState& state, const content::Catalog& catalog) {
  state = ReaderState{};
  state.end_sentinel = content::kEndSentinel;
  state.begin_sentinel = content::kBeginSentinel;
  state.main_choice = 1;
  state.window_top = 1;
  state.window_bottom = 18;
  state.background_file = catalog.title_image;
}

}  // namespace app
