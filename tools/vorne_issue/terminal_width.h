// How many cells a terminal gives a character of UTF-8 text.
#pragma once

namespace vorne_issue {

// 2 for the wide characters of East Asian scripts and the wide emoji, as the
// C library's UTF-8 locale tells; 1 for every other character.
int terminal_width(char32_t character);

}  // namespace vorne_issue
