// SAUCE: the 128-byte record that ANSI art tools keep at the end of an art
// file, after a Ctrl-Z and an optional block of comment lines. It tells the
// art's width and whether blinking means a bright background (iCE colours).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorne_issue {

struct SauceRecord {
  std::size_t art_bytes = 0;  // what comes before the comment block and the record
  int width = 0;              // columns of character art; 0 when it does not say
  bool ice_colours = false;   // the blink attribute is a bright background
};

// The record at the very end of a file, with or without a Ctrl-Z before it.
std::optional<SauceRecord> find_sauce(std::string_view file);

// A Ctrl-Z and a record for an 80x25 ANSI picture of the given size, in the
// IBM VGA font with 8-pixel letters and blinking as blinking, dated today.
std::string sauce_for_screen(std::size_t art_bytes);

}  // namespace vorne_issue
