// Pieces of ANSI art files for the tests, built from the published layout of
// the SAUCE record: 128 bytes at the very end of the file, after an optional
// comment block ("COMNT" and 64 bytes a line) and, usually, a Ctrl-Z.
#pragma once

#include <cstdint>
#include <string>

namespace art_fixtures {

struct Sauce {
  int width = 80;  // TInfo1 of character art
  int rows = 25;   // TInfo2
  bool ice_colours = false;
  int comment_lines = 0;
  std::uint8_t data_type = 1;  // character
  std::uint8_t file_type = 1;  // ANSI
};

inline std::string little_endian(unsigned value, int bytes) {
  std::string out;
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
  return out;
}

inline std::string sauce_record(const Sauce& sauce) {
  std::string record = "SAUCE00";
  record += std::string(35, ' ');  // title
  record += std::string(20, ' ');  // author
  record += std::string(20, ' ');  // group
  record += "19940704";
  record += little_endian(0, 4);  // file size, which readers do not trust
  record += static_cast<char>(sauce.data_type);
  record += static_cast<char>(sauce.file_type);
  record += little_endian(static_cast<unsigned>(sauce.width), 2);
  record += little_endian(static_cast<unsigned>(sauce.rows), 2);
  record += little_endian(0, 4);  // TInfo3 and TInfo4
  record += static_cast<char>(sauce.comment_lines);
  record += static_cast<char>(sauce.ice_colours ? 0x01 : 0x00);
  record += std::string("IBM VGA") + std::string(15, '\0');
  return record;
}

// The comment block for the record's comment lines, each line its number in full.
inline std::string comment_block(int lines) {
  std::string block = "COMNT";
  for (int line = 1; line <= lines; ++line) {
    std::string text = "comment line " + std::to_string(line);
    text.resize(64, ' ');
    block += text;
  }
  return block;
}

// Art, then the Ctrl-Z (when asked), the comment block and the record.
inline std::string with_sauce(const std::string& art, const Sauce& sauce, bool ctrl_z = true) {
  return art + (ctrl_z ? "\x1A" : "") +
         (sauce.comment_lines > 0 ? comment_block(sauce.comment_lines) : "") + sauce_record(sauce);
}

}  // namespace art_fixtures
