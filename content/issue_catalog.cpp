#include "content/issue_catalog.h"

#include "console/file_name.h"
#include "platform/files.h"

namespace content {
namespace {

constexpr std::size_t kLongestCatalog = 1 << 20;
constexpr std::size_t kReadSize = 1 << 16;

std::string read_failure(platform::FileError failure) {
  switch (failure) {
    case platform::FileError::kAccessDenied:
      return "permission denied";
    case platform::FileError::kLocked:
      return "it is locked";
    default:
      return "it is no file that can be read";
  }
}

// Reads the file's bytes, or says why they cannot be read.
bool read_catalog_file(const std::string& name, std::string* bytes, std::string* failure) {
  const platform::OpenedFile opened = platform::open_for_reading(name);
  if (!opened.file.is_open()) {
    *failure = read_failure(opened.error);
    return false;
  }
  // Opening a pipe does not wait for its writer, but reading it would.
  if (!platform::file_identity(opened.file).known) {
    *failure = "it is no regular file but a pipe or a device, which may never end";
    return false;
  }
  std::string chunk(kReadSize, '\0');
  platform::FileError error = platform::FileError::kNone;
  long count = 0;
  while ((count = platform::read_file(opened.file, chunk.data(), chunk.size(), &error)) > 0 &&
         bytes->size() <= kLongestCatalog) {
    bytes->append(chunk, 0, static_cast<std::size_t>(count));
  }
  if (count < 0) {
    *failure = read_failure(error);
    return false;
  }
  if (bytes->size() > kLongestCatalog) {
    *failure = "it is over 1 MiB long, far more than any catalog";
    return false;
  }
  return true;
}

}  // namespace

IssueCatalog issue_catalog() {
  IssueCatalog issue;
  issue.file = platform::match_name_in_directory(".", std::string(kCatalogFileName));
  if (issue.file.empty()) {
    issue.reading.catalog = vorne1_catalog();
    return issue;
  }
  std::string bytes;
  std::string failure;
  if (!read_catalog_file(issue.file, &bytes, &failure)) {
    issue.reading.problems.push_back({{}, "cannot read the catalog: " + failure});
    return issue;
  }
  issue.reading = read_catalog(bytes, console::opens_outside_current_directory);
  return issue;
}

std::string problem_text(std::string_view file, const CatalogProblem& problem) {
  std::string text(file);
  if (problem.place.line > 0) {
    text += ':' + std::to_string(problem.place.line) + ':' + std::to_string(problem.place.column);
  }
  return text + ": error: " + problem.message;
}

}  // namespace content
