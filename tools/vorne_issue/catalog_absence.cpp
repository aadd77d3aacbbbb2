#include "tools/vorne_issue/catalog_absence.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "content/issue_catalog.h"
#include "platform/ascii.h"
#include "tools/vorne_issue/catalog_in_use.h"

namespace vorne_issue {
namespace {

constexpr std::string_view kTomlExtension = ".toml";
// Far enough for a letter left out, one too many and two swapped.
constexpr std::size_t kMostEdits = 2;
constexpr std::size_t kMostNamed = 3;

// The letters to change, add or leave out to make one text the other.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

bool looks_like_catalog(const std::string& name) {
  const std::string lowered = platform::ascii::lowered(name);
  return lowered.ends_with(kTomlExtension) || lowered.starts_with(content::kCatalogFileName) ||
         edit_distance(lowered, content::kCatalogFileName) <= kMostEdits;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
    text += names[k];
  }
  return text;
}

}  // namespace

std::vector<std::string> catalog_look_alikes(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code unlisted;
  for (const auto& entry : std::filesystem::directory_iterator(directory, unlisted)) {
    std::error_code failure;
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(failure) && looks_like_catalog(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Diagnostic checked_as_vorne1(const std::string& directory) {
  const std::string checked = "no catalog file " + std::string(content::kCatalogFileName) +
                              ", so the issue is checked as Vorne #1, with its menus and files";
  std::vector<std::string> look_alikes = catalog_look_alikes(directory);
  if (look_alikes.empty()) return {directory, 0, Severity::kNote, checked};
  if (look_alikes.size() > kMostNamed) look_alikes.resize(kMostNamed);
  for (std::string& name : look_alikes) name = shown_in(directory, name);
  return {
      directory, 0, Severity::kWarning,
      checked + "; " + listed(look_alikes) +
          (look_alikes.size() == 1 ? " looks like a catalog file" : " look like catalog files") +
          ": the reader takes only " + std::string(content::kCatalogFileName) +
          " (in any letter case)"};
}

}  // namespace vorne_issue
