// Parameterised cases that have a name show as it in test listings and
// failure messages.
#pragma once

#include <ostream>

// In the unnamed namespace, where each test file keeps its cases, so that
// the test framework finds it for them.
namespace {

template <typename Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace
