// A file of an issue found as the reader finds it, for the tools that look
// at it before the reader would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/catalog.h"
#include "platform/file_handle.h"
#include "platform/files.h"

namespace vorne_issue {

// What the tools say of a data file that is not a regular file.
inline constexpr std::string_view kNotRegularFile =
    "not a regular file; the reader takes what a device or a pipe gives, which may never end";

// A file the reader opened, and which directory entry it is.
struct ReaderFile {
  platform::FileHandle file;
  platform::FileIdentity identity;     // known for a regular file only
  std::string entry;                   // the entry's name as the system has it (UTF-8)
  std::vector<std::string> same_name;  // every entry that matches without regard to case
};

// Opens a name of the catalog (in the PC's character set) in the current
// directory as the reader does; raises the reader's run-time error where it
// stops.
ReaderFile find_as_reader(std::string_view name);

// Throws ToolError for the first file the catalog names that the reader
// would open and that is not a regular file (a pipe or a device); the
// directory names the files in the message.
void refuse_files_without_end(const content::Catalog& catalog, const std::string& directory);

}  // namespace vorne_issue
