// A small issue directory for tests of the menus: every image a screen of one
// character in one colour, every article titled by its file and marker.
#pragma once

#include <string>
#include <vector>

#include "reader_run.h"
#include "temp_directory.h"

namespace test_issue {

inline std::string image(char character, char attribute) {
  // 0xFD, segment 0xB800, offset 0, length 4000, little-endian.
  std::string bytes = {'\xFD', '\x00', '\xB8', '\x00', '\x00', '\xA0', '\x0F'};
  for (int cell = 0; cell < 2000; ++cell) {
    bytes += character;
    bytes += attribute;
  }
  return bytes;
}

inline constexpr char kTitleImage = '1';
inline constexpr char kTitleAttribute = 0x1E;

inline std::string articles(const std::string& tag, int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    const std::string marker = "Begin" + std::to_string(n);
    lines.insert(lines.end(), {marker, tag + " " + marker, "author", "6", "--",
                               "text of " + tag + " " + marker, "<EOF>"});
  }
  return reader_run::crlf_lines(lines);
}

inline void write(const TempDirectory& dir) {
  dir.write("vorne1.dat", image(kTitleImage, kTitleAttribute));
  dir.write("Vorne2.dat", image('2', 0x2F));
  dir.write("Vorne3.dat", image('3', 0x4E));
  dir.write("vrn-trky.dat", image('T', 0x6E));
  dir.write("vrnintro.dat", articles("intro", 6));
  dir.write("vrnartcl.dat", articles("artcl", 5));
  dir.write("vrn604sc.dat", articles("604sc", 1));
  dir.write("Vornepin.dat", articles("pin", 4));
  dir.write("vornemem.dat", articles("mem", 2));
}

}  // namespace test_issue
