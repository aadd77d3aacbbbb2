// A catalog file whose keys and names hold what a terminal would act on
// (window title, clipboard, a forged line, an 8-bit CSI, a right-to-left
// override, NUL, backspace, carriage return) and a bar entry beyond ASCII,
// with the problems every program must tell of it: a line each, in the
// file's order, nothing of it raw.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostile_catalog {

// A directory name that would set the window's title.
inline const std::string kDirectory = "issue\x1B]0;dir\x07";
// How messages show it.
inline const std::string kDirectoryShown = "issue\\u001B]0;dir\\u0007";

inline const std::string kText = R"("\u001b]0;PWNED\u0007\u001b[2J" = 1
"\u001b]52;c;cm0gLXJm\u001b\\" = 1
"a\nb: error: fake" = 1
"\u009b2J" = 1
"evil\u202etxt" = 1
"nul\u0000bs\bcr\r" = 1
title_image = "title.dat"
banner = "Bye."

[[menu]]
name = "Galería┐"
column = 75

[[menu.item]]
label = "One"
article = "news.dat"
marker = "Begin1"

[[menu.item]]
label = "Two"
background = "two.dat"
)";

// The problems, each after `file` as it is shown; the bar entry in UTF-8,
// or in ASCII for a terminal of another character set.
inline std::vector<std::string> problems(std::string_view file, bool ascii = false) {
  const std::string keys =
      " in the catalog: the keys there are name, title_image, banner, quit, quit_column, menu";
  const std::string at = std::string(file) + ":";
  const std::string entry = ascii ? "Galer\\u00EDa\\u2510" : "Galería┐";
  return {
      at + "1:1: error: unknown key \"\\u001B]0;PWNED\\u0007\\u001B[2J\"" + keys,
      at + "2:1: error: unknown key \"\\u001B]52;c;cm0gLXJm\\u001B\\\"" + keys,
      at + "3:1: error: unknown key \"a\\u000Ab: error: fake\"" + keys,
      at + "4:1: error: unknown key \"\\u009B2J\"" + keys,
      at + "5:1: error: unknown key \"evil\\u202Etxt\"" + keys,
      at + "6:1: error: unknown key \"nul\\u0000bs\\u0008cr\\u000D\"" + keys,
      at + "12:1: error: the bar entry \"" + entry +
          "\" takes columns 75-82, past column 80: column = 73 at most fits it, with the "
          "entries before it moved left or shortened",
  };
}

// The lines of a program's output, each ended by `line_end`; a last line
// without it is kept too.
inline std::vector<std::string> lines_of(std::string_view text, std::string_view line_end = "\n") {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find(line_end);
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + line_end.size());
  }
  return lines;
}

}  // namespace hostile_catalog
