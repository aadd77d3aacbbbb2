// The command line that reads an issue with the reader that is really there:
// the vorne beside the running vorne-issue (in a build directory, or the
// package's /usr/bin), or else the vorne that PATH finds.
#pragma once

#include <filesystem>
#include <string>

namespace vorne_issue {

// As a user types it in the current directory: "vorne myissue" when the
// vorne beside the tool is the one PATH finds, or there is none beside it;
// else that vorne's path, as in "build/vorne myissue". Words the shell would
// split or expand are quoted.
std::string reader_command(const std::filesystem::path& tool, const std::string& directory);

// The running program's own file; empty when the system does not say.
std::filesystem::path running_program();

}  // namespace vorne_issue
