// vorne-issue: check, render and convert the files of a Vorne issue.
#include <iostream>
#include <string>
#include <vector>

#include "platform/terminal/terminal_charset.h"
#include "tools/vorne_issue/command_line.h"

int main(int argc, char** argv) {
  platform::set_message_charset(platform::message_charset_from_environment());
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return vorne_issue::run_command_line(arguments, std::cout, std::cerr);
}
