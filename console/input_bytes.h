// A text file's bytes in memory, read line by line and item by item as the
// sequential input channel reads the file: the same lines, numbers and
// run-time errors, without a file or a channel.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>

#include "console/input_rules.h"

namespace console {

class InputBytes {
 public:
  // The data ends at the first Ctrl-Z, or at the end of the bytes.
  explicit InputBytes(std::string_view bytes);

  // As the channel's read_line, read_number and at_end.
  std::string read_line(std::source_location where = std::source_location::current());
  float read_number(std::source_location where = std::source_location::current());
  bool at_end();

  // Where the next read starts, counted in bytes from the first.
  std::size_t offset() const { return index_; }

  // The source of the reading rules.
  input_rules::Byte next();
  void unread() { --index_; }

 private:
  std::string_view data_;
  std::size_t index_ = 0;
};

}  // namespace console
