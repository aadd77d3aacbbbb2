#include "app/reader_state.h"

namespace app {

ReaderState& reader_state() {
  static ReaderState state;
  return state;
}

}  // namespace app
