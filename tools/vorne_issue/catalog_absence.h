// What check says first of an issue without a catalog file: that it checks
// the issue as Vorne #1, and which files look like a misnamed catalog file.
#pragma once

#include <string>
#include <vector>

#include "tools/vorne_issue/diagnostic.h"

namespace vorne_issue {

// The files of the directory, by their names there, that look like a
// catalog file named otherwise: vorne.tml, Vorne.toml.txt, issue.toml.
std::vector<std::string> catalog_look_alikes(const std::string& directory);

// A note, or a warning when some file looks like a misnamed catalog file.
Diagnostic checked_as_vorne1(const std::string& directory);

}  // namespace vorne_issue
