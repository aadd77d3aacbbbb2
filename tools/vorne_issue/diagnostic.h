// One finding of a check, reported the way a compiler reports: file, line,
// severity, message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorne_issue {

// A note tells what the findings after it depend on; it fails nothing.
enum class Severity { kNote, kWarning, kError };

struct Diagnostic {
  std::string file;
  int line = 0;  // 0: the file as a whole
  Severity severity = Severity::kError;
  std::string message;
  int column = 0;  // 0: the line as a whole
};

using Diagnostics = std::vector<Diagnostic>;

// "file:line: error: message", "file:line:column: error: message" with a
// column, or "file: warning: message" without a line (and "note" for a
// note); as a message line
// shows it (platform::message_line), without the line end.
std::string format_diagnostic(const Diagnostic& diagnostic);

// "vorne-issue COMMAND: text", or "vorne-issue: text" without a command, as
// one message line with its line end.
std::string tool_message_line(std::string_view command, std::string_view text);

bool has_errors(const Diagnostics& diagnostics);

}  // namespace vorne_issue
