// The files of the page (the Emscripten build): what the host script
// fetched from beside the page, kept in memory by name and read as files.
#pragma once

#include <string>

namespace platform {

// Puts a file in the page's one directory under its name (a path relative
// to it), in place of one of the same name.
void store_page_file(std::string name, std::string bytes);

}  // namespace platform
