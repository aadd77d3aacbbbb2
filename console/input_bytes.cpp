/*
 * Applies the shared reading rules to bytes in memory, with the object itself as their source.
 */
#include "console/input_bytes.h"

namespace console {

// Without a Ctrl-Z, find gives npos and substr keeps everything. Only a view is kept, so the bytes
// must outlive the object.
InputBytes::InputBytes(std::string_view bytes)
    : data_(bytes.substr(0, bytes.find(static_cast<char>(input_rules::kEndOfText)))) {}

std::string InputBytes::read_line(std::source_location where) {
  return input_rules::read_line(*this, where);
}

float InputBytes::read_number(std::source_location where) {
  return input_rules::read_number(*this, where);
}

bool InputBytes::at_end() {
  return input_rules::at_end(*this);
}

input_rules::Byte InputBytes::next() {
  if (index_ == data_.size()) return std::nullopt;
  return static_cast<std::uint8_t>(data_[index_++]);
}

}  // namespace console
