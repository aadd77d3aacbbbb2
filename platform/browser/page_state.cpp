#include "platform/browser/page_state.h"

namespace platform {

PageState& page_state() {
  static PageState the_page;
  return the_page;
}

}  // namespace platform
