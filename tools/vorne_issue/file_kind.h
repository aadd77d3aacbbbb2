// What a path names when a command needs a file it can read whole, told in
// words in the command's message.
#pragma once

#include <string>

namespace vorne_issue {

enum class Pipes { kRefused, kTaken };

// Throws ToolError, the path first, unless path names a regular file (or,
// with Pipes::kTaken, a pipe, read to its end): "is a directory", "not a
// regular file: a device", or "cannot read:" and the system's reason.
void require_file(const std::string& path, Pipes pipes);

}  // namespace vorne_issue
