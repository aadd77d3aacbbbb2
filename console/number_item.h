// The value of one item read as a number: the text between separators,
// turned into a single-precision real.
#pragma once

#include <source_location>
#include <string_view>

namespace console {

// Decimal with an optional sign, point and E or D exponent, or &H hex, &O
// or & octal. Conversion stops at the first byte that does not fit; no digits
// give 0. Raises 6 "Overflow" for a value beyond single precision (or beyond
// 32 bits for hex and octal) and 13 "Type mismatch" for a % or & type mark on
// a value that is no whole number of that size.
float convert_number_item(std::string_view item,
                          std::source_location where = std::source_location::current());

}  // namespace console
