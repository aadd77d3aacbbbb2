// Reading a data file no further than the checks need, whatever its size.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_handle.h"

namespace vorne_issue {

// The next bytes of an open file, at most `most` of them: fewer at its end
// or when a read fails.
std::string read_at_most(const platform::FileHandle& file, std::size_t most);

}  // namespace vorne_issue
