#include "tools/vorne_issue/diagnostic.h"

#include <algorithm>

#include "platform/message_text.h"

namespace vorne_issue {

std::string format_diagnostic(const Diagnostic& diagnostic) {
  std::string text = diagnostic.file;
  if (diagnostic.line > 0) text += ':' + std::to_string(diagnostic.line);
  if (diagnostic.line > 0 && diagnostic.column > 0) text += ':' + std::to_string(diagnostic.column);
  switch (diagnostic.severity) {
    case Severity::kNote:
      text += ": note: ";
      break;
    case Severity::kWarning:
      text += ": warning: ";
      break;
    case Severity::kError:
      text += ": error: ";
      break;
  }
  text += diagnostic.message;
  return platform::message_text(text, platform::message_charset());
}

std::string tool_message_line(std::string_view command, std::string_view text) {
  std::string line = "vorne-issue";
  if (!command.empty()) line += ' ' + std::string(command);
  return platform::message_line(line + ": " + std::string(text));
}

bool has_errors(const Diagnostics& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::kError; });
}

}  // namespace vorne_issue
