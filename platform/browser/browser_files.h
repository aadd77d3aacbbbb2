// The files of the page (the Emscripten build): what the host script
// fetched from beside the page, kept in memory by name and read as files.
// The host hands each one over through the two functions the program
// exports to it: vorne_file_space gives room for the file's name and bytes,
// which the host writes there, and vorne_file_stored stores it.
#pragma once

#include <string>

namespace platform {

// Puts a file in the page's one directory under its name (a path relative
// to it), in place of one of the same name.
void store_page_file(std::string name, std::string bytes);

}  // namespace platform
