#include "console/file_name.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "console/run_time_error.h"
#include "platform/ascii.h"
#include "platform/files.h"

namespace console {
namespace {

constexpr char kOnlyDrive = 'C';
constexpr char kDriveMark = ':';
constexpr char kDosSeparator = '\\';
constexpr char kSystemSeparator = '/';
constexpr char kExtensionMark = '.';
constexpr std::string_view kSelf = ".";
constexpr std::string_view kParent = "..";
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::size_t kLongestFullName = 129;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr std::string_view kRejected = "*?\"+,:;<=>[]|";

// A name taken apart: whether it starts at the root, and its parts shaped
// (cut to 8.3, upper case), also as the program spelt them (cut the same).
struct DosName {
  bool from_root = false;
  std::vector<std::string> parts;
  std::vector<std::string> spelled_parts;
};

bool is_separator(char c) {
  return c == kDosSeparator || c == kSystemSeparator;
}

// The part cut to eight characters and an extension of three, letters as given.
std::string cut_part(std::string_view part, std::source_location where) {
  if (part == kSelf || part == kParent) return std::string(part);
  const std::size_t dot = part.find(kExtensionMark);
  std::string_view base = part.substr(0, dot);
  std::string_view extension;
  if (dot == std::string_view::npos) {
    // A long name without a dot runs on into an extension.
    if (base.size() > kBaseLength) extension = base.substr(kBaseLength);
  } else {
    extension = part.substr(dot + 1);
    if (extension.find(kExtensionMark) != std::string_view::npos) {
      raise_error(error::kBadFileName, where);
    }
  }
  std::string cut(base.substr(0, std::min(base.size(), kBaseLength)));
  if (!extension.empty()) cut += kExtensionMark;
  cut += extension.substr(0, std::min(extension.size(), kExtensionLength));
  return cut;
}

bool names_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == kDriveMark && platform::ascii::is_letter(name[0]);
}

// Each part between separators, empty ones left out.
template <typename Take>
void each_part(std::string_view name, Take take) {
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    if (end > start) take(name.substr(start, end - start));
    start = end + 1;
  }
}

DosName parse_name(std::string_view name, std::source_location where) {
  if (name.empty()) raise_error(error::kBadFileNameOrNumber, where);
  if (names_drive(name)) {
    if (platform::ascii::to_upper(name[0]) != kOnlyDrive) {
      raise_error(error::kDeviceUnavailable, where);
    }
    name.remove_prefix(2);
  }
  for (char c : name) {
    if (static_cast<unsigned char>(c) < kFirstPrintable ||
        kRejected.find(c) != std::string_view::npos) {
      raise_error(error::kBadFileName, where);
    }
  }
  DosName result;
  result.from_root = !name.empty() && is_separator(name.front());
  each_part(name, [&](std::string_view part) {
    std::string spelled = cut_part(part, where);
    result.parts.push_back(platform::ascii::uppered(spelled));
    result.spelled_parts.push_back(std::move(spelled));
  });
  return result;
}

// The directory the reader runs in is taken as the drive's root and its
// current directory, so that where it is started never makes a name too long.
std::string full_name(const DosName& name) {
  std::vector<std::string> path;
  for (const std::string& part : name.parts) {
    if (part == kSelf) continue;
    if (part == kParent) {
      if (!path.empty()) path.pop_back();
      continue;
    }
    path.push_back(part);
  }
  std::string full{kOnlyDrive, kDriveMark};
  if (path.empty()) full += kDosSeparator;
  for (const std::string& directory : path) {
    full += kDosSeparator;
    full += directory;
  }
  return full;
}

DosName checked_name(std::string_view name, std::source_location where, std::string* full) {
  DosName parsed = parse_name(name, where);
  *full = full_name(parsed);
  if (full->size() > kLongestFullName) raise_error(error::kBadFileName, where);
  return parsed;
}

std::string system_path(const DosName& name, const std::vector<std::string>& parts) {
  std::string path;
  if (name.from_root) path += kSystemSeparator;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) path += kSystemSeparator;
    path += parts[k];
  }
  return path;
}

}  // namespace

int open_error_code(platform::FileError failure) {
  switch (failure) {
    case platform::FileError::kPathNotFound:
      return error::kPathNotFound;
    case platform::FileError::kAccessDenied:
      return error::kPathFileAccessError;
    case platform::FileError::kLocked:
      return error::kPermissionDenied;
    default:
      return error::kFileNotFound;
  }
}

std::string shape_file_name(std::string_view name, std::source_location where) {
  std::string full;
  checked_name(name, where, &full);
  return full;
}

std::optional<std::string> cut_file_name(std::string_view name) {
  try {
    const DosName parsed = parse_name(name, std::source_location::current());
    bool cut = false;
    std::size_t part = 0;
    each_part(names_drive(name) ? name.substr(2) : name, [&](std::string_view spelled) {
      cut = cut || parsed.spelled_parts[part++] != spelled;
    });
    if (!cut) return std::nullopt;
    std::string opened;
    for (const std::string& each : parsed.parts) {
      if (!opened.empty()) opened += kDosSeparator;
      opened += each;
    }
    return opened;
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

NameReach name_reach(std::string_view name) {
  if (names_drive(name)) return NameReach::kDrive;
  if (!name.empty() && is_separator(name.front())) return NameReach::kFromRoot;
  int depth = 0;
  bool above = false;
  each_part(name, [&](std::string_view part) {
    if (part == kParent) {
      above = above || --depth < 0;
    } else if (part != kSelf) {
      ++depth;
    }
  });
  return above ? NameReach::kUpAndOut : NameReach::kWithin;
}

bool opens_outside_current_directory(std::string_view name) {
  try {
    std::string full;
    const DosName parsed = checked_name(name, std::source_location::current(), &full);
    return platform::leads_outside_current_directory(system_path(parsed, parsed.parts),
                                                     system_path(parsed, parsed.spelled_parts));
  } catch (const RunTimeError&) {
    return false;
  }
}

platform::FileHandle open_for_input(std::string_view name, std::source_location where) {
  std::string full;
  const DosName parsed = checked_name(name, where, &full);
  platform::OpenedFile opened = platform::open_for_reading(
      system_path(parsed, parsed.parts), system_path(parsed, parsed.spelled_parts));
  if (!opened.file.is_open()) raise_file_error(open_error_code(opened.error), name, where);
  return std::move(opened.file);
}

}  // namespace console
