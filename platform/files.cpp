// Reading files, the same whichever system holds them.
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_paths.h"

namespace platform {
namespace {

constexpr std::string_view kSelf = ".";
constexpr std::string_view kParent = "..";
constexpr std::size_t kReadChunk = 4096;

std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(kPathSeparator, start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A part of the path as the program spells it in the PC's character set,
// then as in spelled, then each in UTF-8, as the system's names are written
// where they go beyond ASCII; each once.
std::vector<std::string> part_spellings(const std::string& entry,
                                        const std::vector<std::string>& spellings, std::size_t k) {
  std::vector<std::string> names{entry};
  if (!spellings.empty()) names.push_back(spellings[k]);
  for (std::size_t n = 0, count = names.size(); n < count; ++n) {
    names.push_back(cp437::text_to_utf8(names[n]));
  }
  std::vector<std::string> distinct;
  for (std::string& name : names) {
    if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) {
      distinct.push_back(std::move(name));
    }
  }
  return distinct;
}

}  // namespace

std::string join_path(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == kPathSeparator) return dir + name;
  return dir + kPathSeparator + name;
}

std::optional<std::string> resolve_path(std::string_view path, std::string_view spelled) {
  const std::vector<std::string> parts = components(path);
  std::vector<std::string> spellings = components(spelled);
  if (spellings.size() != parts.size()) spellings.clear();
  std::string resolved = !path.empty() && path.front() == kPathSeparator
                             ? std::string(1, kPathSeparator)
                             : std::string();
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string entry = parts[k];
    if (entry != kSelf && entry != kParent) {
      std::string match = match_name_in_directory(resolved, part_spellings(entry, spellings, k));
      const bool last = k + 1 == parts.size();
      if (match.empty() && !last) return std::nullopt;
      if (!match.empty()) entry = std::move(match);
    }
    resolved = join_path(resolved, entry);
  }
  if (resolved.empty()) resolved = std::string(kSelf);
  return resolved;
}

std::string match_name_in_directory(const std::string& dir, const std::string& name) {
  return match_name_in_directory(dir, std::span(&name, 1));
}

std::size_t read_fully(const FileHandle& file, void* buffer, std::size_t size) {
  auto* into = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < size) {
    const long count = read_file(file, into + got, size - got, nullptr);
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  return got;
}

std::string read_to_end(const FileHandle& file) {
  std::string bytes;
  std::array<char, kReadChunk> chunk;
  for (;;) {
    const long count = read_file(file, chunk.data(), chunk.size(), nullptr);
    if (count <= 0) return bytes;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

}  // namespace platform
