#include "tools/vorne_issue/reader_command.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace vorne_issue {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReader = "vorne";
constexpr std::string_view kEndOfOptions = "--";
constexpr char kPathSeparator = ':';
constexpr std::string_view kPlainShellCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./+-:=@%,";

bool is_executable(const fs::path& file) {
  std::error_code failure;
  return fs::is_regular_file(file, failure) && access(file.c_str(), X_OK) == 0;
}

// The reader PATH finds; empty for none.
fs::path reader_on_path() {
  const char* path = std::getenv("PATH");
  std::string_view directories = path ? path : "";
  while (!directories.empty()) {
    const std::size_t end = std::min(directories.find(kPathSeparator), directories.size());
    const std::string_view directory = directories.substr(0, end);
    const fs::path candidate = fs::path(directory.empty() ? "." : directory) / kReader;
    if (is_executable(candidate)) return candidate;
    directories.remove_prefix(std::min(end + 1, directories.size()));
  }
  return {};
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code failure;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, failure);
}

// Relative to the current directory when it lies within it; a program in the
// current directory itself needs "./" to be found.
std::string typed_path(const fs::path& file) {
  std::error_code failure;
  const fs::path absolute = fs::weakly_canonical(file, failure);
  const fs::path relative = absolute.lexically_relative(fs::current_path(failure));
  if (relative.empty() || *relative.begin() == "..") return absolute.string();
  const std::string typed = relative.string();
  return typed.find('/') == std::string::npos ? "./" + typed : typed;
}

std::string shell_word(const std::string& word) {
  if (!word.empty() && word.find_first_not_of(kPlainShellCharacters) == std::string::npos) {
    return word;
  }
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string reader_command(const fs::path& tool, const std::string& directory) {
  std::string program(kReader);
  const fs::path beside = tool.parent_path() / kReader;
  if (is_executable(beside) && !same_file(beside, reader_on_path())) program = typed_path(beside);
  std::string command = shell_word(program) + " ";
  if (directory.starts_with('-')) command += std::string(kEndOfOptions) + " ";
  return command + shell_word(directory);
}

fs::path running_program() {
  std::error_code failure;
  return fs::read_symlink("/proc/self/exe", failure);
}

}  // namespace vorne_issue
