#include "tools/vorne_issue/reader_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "console/file_name.h"
#include "console/run_time_error.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "tools/vorne_issue/catalog_in_use.h"
#include "tools/vorne_issue/issue_files.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

void refuse_without_end(std::string_view name, const std::string& directory) {
  try {
    const ReaderFile found = find_as_reader(name);
    if (!found.identity.known) {
      throw ToolError(shown_in(directory, found.entry) + ": " + std::string(kNotRegularFile));
    }
  } catch (const console::RunTimeError&) {
    // The reader stops on it and reports it.
  }
}

}  // namespace

ReaderFile find_as_reader(std::string_view name) {
  ReaderFile found;
  found.file = console::open_for_input(name);
  found.identity = platform::file_identity(found.file);
  struct stat opened;
  fstat(found.file.descriptor(), &opened);
  const std::string utf8_name = platform::cp437::text_to_utf8(name);
  // A directory that may be searched but not listed gives its files by name
  // alone, and the entries that differ in letter case stay unknown.
  std::error_code unlisted;
  for (const auto& entry : std::filesystem::directory_iterator(".", unlisted)) {
    const std::string entry_name = entry.path().filename().string();
    if (!platform::ascii::equal_ignoring_case(entry_name, name) &&
        !platform::ascii::equal_ignoring_case(entry_name, utf8_name)) {
      continue;
    }
    found.same_name.push_back(entry_name);
    struct stat status;
    if (stat(entry_name.c_str(), &status) == 0 && status.st_ino == opened.st_ino &&
        status.st_dev == opened.st_dev) {
      found.entry = entry_name;
    }
  }
  std::sort(found.same_name.begin(), found.same_name.end());
  if (found.entry.empty()) found.entry = utf8_name;
  return found;
}

void refuse_files_without_end(const content::Catalog& catalog, const std::string& directory) {
  for (const ArticleFileUse& use : article_files(catalog)) refuse_without_end(use.file, directory);
  for (const ImageFileUse& use : image_files(catalog)) refuse_without_end(use.file, directory);
}

}  // namespace vorne_issue
