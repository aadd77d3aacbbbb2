#include "console/number_item.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "console/run_time_error.h"

namespace {

struct Converted {
  std::string item;
  float value;
};

const Converted kConverted[] = {
    {"1.5E2", 150},
    {"-3", -3},
    {".5", 0.5f},
    {"+4", 4},
    {"1D3", 1000},
    {"1d3", 1000},
    {"2.5e+1", 25},
    {"1E-2", 0.01f},
    {"0.1", 0.1f},
    // Blanks before the number and inside it do not count.
    {" \t\n7", 7},
    {"1 2", 12},
    {"- 5", -5},
    {"1 . 5 E 1", 15},
    {"5\r\n6", 56},
    // The first byte that does not fit ends the number.
    {"12abc", 12},
    {"1.2.3", 1.2f},
    {"3-4", 3},
    {"1E", 1},
    {"1E+", 1},
    {"2E3.5", 2000},
    // No digits.
    {"", 0},
    {"abc", 0},
    {"-", 0},
    {".", 0},
    {"E5", 0},
    {"-0", 0},
    // Type marks that fit.
    {"5%", 5},
    {"-32768%", -32768},
    {"32767%", 32767},
    {"40000&", 40000},
    {"-2147483648&", -2147483648.0f},
    {"1.5#", 1.5f},
    {"2.5!", 2.5f},
    // Whole numbers in hex and octal.
    {"&H10", 16},
    {"&hff", 255},
    {"&HFFFF", -1},
    {"&H7FFF", 32767},
    {"&H8000", -32768},
    {"&H10000", 65536},
    {"&HFFFFFFFF", -1},
    {"&H80000000", -2147483648.0f},
    {"&O17", 15},
    {"&o17", 15},
    {"&17", 15},
    {"&18", 1},
    {"&H1G", 1},
    {"&", 0},
    {"&H", 0},
    {"&HFFFF%", -1},
    {"&H10000&", 65536},
    // Rounded once, to the nearest single-precision value.
    {"16777217", 16777216},
    {"3.4028235E38", FLT_MAX},
    {"1E-50", 0},
    // Just above the midpoint of 1 and the next float: a detour through
    // double precision would land on the midpoint and round down to 1.
    {"1.00000005960464477539062500000001", 1.00000011920928955078125f},
};

TEST(ConvertNumberItemTest, Values) {
  for (const Converted& c : kConverted) {
    SCOPED_TRACE(c.item);
    const float value = console::convert_number_item(c.item);
    EXPECT_EQ(value, c.value);
    EXPECT_FALSE(std::signbit(value) && value == 0);
  }
}

struct Refused {
  std::string item;
  int code;
};

const Refused kRefused[] = {
    {"1e39", console::error::kOverflow},        {"-1e39", console::error::kOverflow},
    {"3.5E38", console::error::kOverflow},      {"1D99999999999", console::error::kOverflow},
    {"&H100000000", console::error::kOverflow}, {"&777777777777", console::error::kOverflow},
    {"40000%", console::error::kTypeMismatch},  {"32768%", console::error::kTypeMismatch},
    {"-32769%", console::error::kTypeMismatch}, {"5.0%", console::error::kTypeMismatch},
    {"1E2%", console::error::kTypeMismatch},    {"2147483648&", console::error::kTypeMismatch},
    {"1.5&", console::error::kTypeMismatch},    {"&H10000%", console::error::kTypeMismatch},
};

TEST(ConvertNumberItemTest, Refusals) {
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.item);
    const auto caller = std::source_location::current();
    try {
      console::convert_number_item(r.item, caller);
      ADD_FAILURE() << "no error";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, r.code);
      EXPECT_EQ(e.where.line(), caller.line());
    }
  }
}

}  // namespace
