// Reading the display memory cell by cell in tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/video.h"

namespace testing_screen {

inline std::uint8_t char_at(int row, int column) {
  return platform::video().memory[platform::cell_offset(row, column)];
}

inline std::uint8_t attr_at(int row, int column) {
  return platform::video().memory[platform::cell_offset(row, column) + 1];
}

// The characters of columns first..last of a row.
inline std::string text_at(int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(char_at(row, c));
  return text;
}

inline std::string row_text(int row) {
  return text_at(row, 1, platform::video().columns);
}

// Fills every cell with a character and an attribute, to see what is left.
inline void fill_screen(char character, std::uint8_t attribute) {
  auto& memory = platform::video().memory;
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = static_cast<std::uint8_t>(character);
    memory[i + 1] = attribute;
  }
}

}  // namespace testing_screen
