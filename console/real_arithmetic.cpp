#include "console/real_arithmetic.h"

#include <cmath>

#include "console/run_time_error.h"

namespace console {
namespace {

constexpr float kSmallestInteger = -32768.0f;
constexpr float kLargestInteger = 32767.0f;

float checked(float result, std::source_location where) {
  if (!std::isfinite(result)) raise_error(error::kOverflow, where);
  return result;
}

}  // namespace

float add_reals(float a, float b, std::source_location where) {
  return checked(a + b, where);
}

float subtract_reals(float a, float b, std::source_location where) {
  return checked(a - b, where);
}

float divide_reals(float a, float b, std::source_location where) {
  if (b == 0.0f) raise_error(a == 0.0f ? error::kOverflow : error::kDivisionByZero, where);
  return checked(a / b, where);
}

int real_to_integer(float value, std::source_location where) {
  const float rounded = std::nearbyint(value);
  if (!(rounded >= kSmallestInteger && rounded <= kLargestInteger)) {
    raise_error(error::kOverflow, where);
  }
  return static_cast<int>(rounded);
}

}  // namespace console
