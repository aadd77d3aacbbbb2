#include "tools/vorne_issue/terminal_width.h"

#include <locale.h>
#include <wchar.h>

namespace vorne_issue {
namespace {

constexpr int kWide = 2;

// The C library's UTF-8 character table, which terminal programs use; held
// for the life of the program, and made current only for a lookup.
locale_t utf8_locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return locale;
}

}  // namespace

int terminal_width(char32_t character) {
  const locale_t utf8 = utf8_locale();
  if (utf8 == nullptr) return 1;
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(character));
  uselocale(previous);
  return width == kWide ? kWide : 1;
}

}  // namespace vorne_issue
