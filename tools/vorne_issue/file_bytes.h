// A file's bytes, read through the platform's files as the reader reads them.
#pragma once

#include <string>

namespace vorne_issue {

// Everything from the handle's position to the end of the file.
std::string read_all(int handle);

}  // namespace vorne_issue
