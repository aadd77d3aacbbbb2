// Files the tool reads or writes in one piece; a failure names the file and
// gives the system's reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorne_issue {

// Throws ToolError when the file cannot be read, is a directory or a device,
// or holds more than most bytes. A pipe is read to its end.
std::string read_whole_file(const std::string& path, std::size_t most);

// Makes or replaces the file, never leaving a part of it: the bytes go to a
// new file beside it, which takes its name once they are all on the disk; on
// a failure the old file stays as it was. A symbolic link stays and its
// target is replaced; a device or a pipe takes the bytes as they are written.
// Throws ToolError when the file cannot be written.
void write_whole_file(const std::string& path, std::string_view bytes);

// Whether both paths, through any links, name the same regular file.
bool same_regular_file(const std::string& one, const std::string& other);

}  // namespace vorne_issue
