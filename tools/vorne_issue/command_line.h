// The command line of vorne-issue: the subcommands, their options and help.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vorne_issue {

// Runs one subcommand; the exit status: 0, 1 when it failed (or check found
// errors), 2 for a wrong command line.
int run_command_line(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

}  // namespace vorne_issue
