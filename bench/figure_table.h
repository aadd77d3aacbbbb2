// The figures as rows of one Markdown table on standard output, each with
// its goal; what led to them goes to standard error.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

struct Row {
  std::string figure;
  std::string what;
  std::string measured;
  std::string goal;
  std::string result;  // the figure the goal is about
  bool met;
};

inline void print_row(const Row& row) {
  std::printf("| %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.what.c_str(),
              row.measured.c_str(), row.goal.c_str(), row.result.c_str(),
              row.met ? "met" : "NOT MET");
  std::fflush(stdout);
}

inline std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

inline std::string milliseconds(double seconds) {
  return format("%.2f ms", seconds * 1e3);
}

inline std::string times(double ratio) {
  return format("%.2f×", ratio);
}

}  // namespace bench
