// Files the tool reads or writes in one piece; a failure names the file and
// gives the system's reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorne_issue {

// Throws ToolError when the file cannot be read (a directory cannot) or
// holds more than most bytes.
std::string read_whole_file(const std::string& path, std::size_t most);

// Makes or replaces the file. Throws ToolError when it cannot be written.
void write_whole_file(const std::string& path, std::string_view bytes);

}  // namespace vorne_issue
