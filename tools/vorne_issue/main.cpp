// vorne-issue: check, render and convert the files of a Vorne issue.
#include <iostream>
#include <string>
#include <vector>

#include "tools/vorne_issue/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return vorne_issue::run_command_line(arguments, std::cout, std::cerr);
}
