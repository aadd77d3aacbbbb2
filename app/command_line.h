// The reader's command line: its options, the help and version texts, and
// the issue's directory.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// A wrong option, more than one directory, or a directory that cannot be entered.
inline constexpr int kCommandLineErrorStatus = 2;

// What the command line asks of the reader.
struct ReaderRequest {
  // End at once with this status (after the help, the version or a usage
  // error); empty: read the issue.
  std::optional<int> exit_status;
  // Where the issue's files are; empty: the current directory.
  std::optional<std::string> directory;
  // Draw in UTF-8 whatever character set the locale names.
  bool utf8 = false;
  // Take clicks from the terminal's mouse reports.
  bool mouse = false;
};

// Reads the arguments that follow the program's name. The help and the
// version go to out, usage errors to err.
ReaderRequest read_command_line(const std::vector<std::string>& arguments, std::ostream& out,
                                std::ostream& err);

// Makes directory the current one, so that the reader runs as if started
// there; when it cannot, says why in one line on err and returns false.
bool enter_issue_directory(const std::string& directory, std::ostream& err);

}  // namespace app
