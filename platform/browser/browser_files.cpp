// The page's files behind the calls the reader reads files with: a flat
// store of what the host fetched, which never changes while a file is open.
// A name is found as spelled, then without regard to letter case, as on a
// disk.
#include "platform/browser/browser_files.h"

#include <emscripten.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/browser/page_state.h"
#include "platform/current_directory.h"
#include "platform/file_paths.h"
#include "platform/files.h"
#include "platform/operation_count.h"

namespace platform {
namespace {

constexpr std::string_view kSelf = ".";

std::map<std::string, StoredFile>& stored_files() {
  return page_state().files;
}

std::vector<OpenFile>& open_files() {
  return page_state().open_files;
}

// The store's name for a path: "." and the current directory's "./" left out.
std::string stored_name(const std::string& path) {
  std::string name = path;
  while (name.starts_with("./")) name.erase(0, 2);
  return name == kSelf ? std::string() : name;
}

OpenFile* open_file(const FileHandle& file) {
  const int slot = file.descriptor();
  if (slot < 0 || static_cast<std::size_t>(slot) >= open_files().size()) return nullptr;
  OpenFile& open = open_files()[static_cast<std::size_t>(slot)];
  return open.bytes ? &open : nullptr;
}

}  // namespace

void store_page_file(std::string name, std::string bytes) {
  stored_files()[stored_name(name)] = {std::move(bytes), ++page_state().file_versions};
}

void close_descriptor(int descriptor) {
  if (descriptor >= 0 && static_cast<std::size_t>(descriptor) < open_files().size()) {
    open_files()[static_cast<std::size_t>(descriptor)] = {};
  }
}

std::string match_name_in_directory(const std::string& dir,
                                    std::span<const std::string> spellings) {
  const std::string prefix = stored_name(dir).empty() ? "" : stored_name(dir) + kPathSeparator;
  const auto names_entry = [&](const std::string& spelling) {
    return stored_files().contains(prefix + spelling);
  };
  const auto each_entry = [&](const auto& consider) {
    for (const auto& [name, file] : stored_files()) {
      const std::string_view entry =
          std::string_view(name).substr(std::min(prefix.size(), name.size()));
      if (name.starts_with(prefix) && entry.find(kPathSeparator) == std::string_view::npos) {
        consider(entry);
      }
    }
  };
  return matching_entry(spellings, names_entry, each_entry);
}

OpenedFile open_for_reading(std::string_view path, std::string_view spelled) {
  count_console_operation();
  const std::optional<std::string> resolved = resolve_path(path, spelled);
  if (!resolved) return {FileHandle(), FileError::kPathNotFound};
  const auto found = stored_files().find(stored_name(*resolved));
  if (found == stored_files().end()) return {FileHandle(), FileError::kNotFound};
  std::vector<OpenFile>& files = open_files();
  auto slot = std::find_if(files.begin(), files.end(),
                           [](const OpenFile& file) { return file.bytes == nullptr; });
  if (slot == files.end()) slot = files.insert(files.end(), OpenFile{});
  *slot = {&found->second.bytes, 0, found->second.identity};
  return {FileHandle(static_cast<int>(slot - files.begin())), FileError::kNone};
}

// The page's files are a flat store of the folder, without links.
bool leads_outside_current_directory(std::string_view, std::string_view) {
  return false;
}

ReadingKeptInside::ReadingKeptInside() = default;
ReadingKeptInside::~ReadingKeptInside() = default;

long read_file(const FileHandle& file, void* buffer, std::size_t size, FileError* error) {
  count_console_operation();
  OpenFile* open = open_file(file);
  if (!open) {
    if (error != nullptr) *error = FileError::kOther;
    return -1;
  }
  const std::uint64_t length = open->bytes->size();
  if (open->position >= length) return 0;
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(length - open->position, size));
  std::copy_n(open->bytes->data() + open->position, count, static_cast<char*>(buffer));
  open->position += count;
  return static_cast<long>(count);
}

FileIdentity file_identity(const FileHandle& file) {
  const OpenFile* open = open_file(file);
  if (!open) return {};
  return {.known = true, .inode = open->identity, .size = open->bytes->size()};
}

bool seek_file(const FileHandle& file, std::uint64_t offset) {
  OpenFile* open = open_file(file);
  if (!open) return false;
  open->position = offset;
  return true;
}

// The page has one directory, the issue's.
std::optional<std::string> change_directory(const std::string&) {
  return std::string("the page has no other directory");
}

std::string current_directory() {
  return std::string(kSelf);
}

}  // namespace platform

// Where the host writes a file it fetched: its name (UTF-8), then its bytes ...
extern "C" EMSCRIPTEN_KEEPALIVE char* vorne_file_space(int name_bytes, int file_bytes) {
  platform::IncomingFile& file = platform::page_state().incoming;
  file.name_bytes = static_cast<std::size_t>(name_bytes);
  file.space.assign(static_cast<std::size_t>(name_bytes) + file_bytes, '\0');
  return file.space.data();
}

// ... which this puts among the page's files.
extern "C" EMSCRIPTEN_KEEPALIVE void vorne_file_stored() {
  platform::IncomingFile& file = platform::page_state().incoming;
  std::string name = file.space.substr(0, file.name_bytes);
  file.space.erase(0, file.name_bytes);
  platform::store_page_file(std::move(name), std::move(file.space));
  file = {};
}
