#include "tools/vorne_issue/file_kind.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

std::string kind_of(mode_t mode) {
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "neither a file nor a directory";
}

}  // namespace

void require_file(const std::string& path, Pipes pipes) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    throw ToolError(path + ": cannot read: " + std::system_category().message(errno));
  }
  if (S_ISREG(status.st_mode)) return;
  if (S_ISFIFO(status.st_mode) && pipes == Pipes::kTaken) return;
  if (S_ISDIR(status.st_mode)) throw ToolError(path + ": is a directory");
  throw ToolError(path + ": not a regular file: " + kind_of(status.st_mode));
}

}  // namespace vorne_issue
