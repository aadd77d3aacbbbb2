// How a path the program spells is found among the system's entries, the
// same whichever system holds the files: each part as spelled, else matched
// to an entry that differs only in letter case.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace platform {

inline constexpr char kPathSeparator = '/';

// dir/name, or name alone in the current directory (dir empty).
std::string join_path(const std::string& dir, const std::string& name);

// The path with each part but "." and ".." matched by match_name_in_directory
// (the part as in path, then as in spelled, then both in UTF-8: the parts are
// in the PC's character set); a last part without a match stays as given, so
// that the system tells a missing file from a refused look-up. Nothing when a
// directory of the path has no match.
std::optional<std::string> resolve_path(std::string_view path, std::string_view spelled);

// The entry that names one of spellings (ways to write one name): the first
// spelling that names an entry as it is (names_entry(spelling)), else, of
// the entries each_entry(consider) lists that differ from a spelling only in
// the case of ASCII letters, the first in byte order, so that the choice does
// not depend on the order of the listing. Empty when there is none.
template <typename NamesEntry, typename EachEntry>
std::string matching_entry(std::span<const std::string> spellings, NamesEntry names_entry,
                           EachEntry each_entry) {
  if (spellings.empty() || spellings.front().empty()) return {};
  for (const std::string& spelling : spellings) {
    if (names_entry(spelling)) return spelling;
  }
  std::string found;
  each_entry([&](std::string_view candidate) {
    const bool same_name = std::any_of(spellings.begin(), spellings.end(), [&](const auto& name) {
      return ascii::equal_ignoring_case(candidate, name);
    });
    if (same_name && (found.empty() || candidate < found)) found = candidate;
  });
  return found;
}

}  // namespace platform
