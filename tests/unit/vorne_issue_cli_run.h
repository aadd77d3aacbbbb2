// Running vorne-issue's command line in a test: its exit status and what it
// wrote to standard output and standard error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/vorne_issue/command_line.h"

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline CliRun vorne_issue_run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = vorne_issue::run_command_line(arguments, out, err);
  return {status, out.str(), err.str()};
}
