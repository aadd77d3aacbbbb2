#include "tools/vorne_issue/reader_shot.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "app/main_menu.h"
#include "console/file_name.h"
#include "console/run_time_error.h"
#include "platform/ascii.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc_key_names.h"
#include "platform/pc_keyboard.h"
#include "platform/video.h"
#include "tools/vorne_issue/catalog_in_use.h"
#include "tools/vorne_issue/issue_files.h"
#include "tools/vorne_issue/reader_file.h"
#include "tools/vorne_issue/tool_error.h"
#include "tools/vorne_issue/working_directory.h"

namespace vorne_issue {
namespace {

using platform::KeyWord;
using platform::make_key_word;

// Beside the keys: a poll of the keyboard that finds none.
constexpr std::string_view kWaitName = "wait";

constexpr std::string_view kSeparators = " ,\t\n";
constexpr char kRepeatMark = '*';

KeyWord key_named(std::string_view token) {
  if (token.size() == 1) return make_key_word(static_cast<std::uint8_t>(token[0]), 0);
  const std::string name = platform::ascii::lowered(token);
  if (name == kWaitName) return platform::HeadlessBackend::kNothingTyped;
  if (const std::optional<KeyWord> word = platform::key_word_named(name)) return *word;
  throw UsageError("unknown key \"" + std::string(token) + "\"");
}

[[noreturn]] void too_many_keys() {
  throw UsageError("--keys types more than " + std::to_string(kMostKeys) +
                   " keys in all, the most a shot takes");
}

// A count too large to read is too many keys as well.
std::size_t repeat_count(std::string_view text, std::string_view token) {
  std::size_t count = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (failure == std::errc::result_out_of_range) too_many_keys();
  if (failure != std::errc() || end != text.data() + text.size()) {
    throw UsageError("bad repeat count in \"" + std::string(token) + "\"");
  }
  return count;
}

}  // namespace

std::vector<KeyWord> parse_keys(std::string_view keys) {
  std::vector<KeyWord> words;
  std::size_t start = 0;
  while (start < keys.size()) {
    if (kSeparators.find(keys[start]) != std::string_view::npos) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < keys.size() && kSeparators.find(keys[end]) == std::string_view::npos) ++end;
    const std::string_view token = keys.substr(start, end - start);
    start = end;
    std::string_view name = token;
    std::size_t count = 1;
    const std::size_t star = token.rfind(kRepeatMark);
    if (star != std::string_view::npos && star > 0) {
      name = token.substr(0, star);
      count = repeat_count(token.substr(star + 1), token);
    }
    const KeyWord word = key_named(name);
    if (count > kMostKeys - words.size()) too_many_keys();
    words.insert(words.end(), count, word);
  }
  return words;
}

bool issue_reads(const std::filesystem::path& directory, const std::string& file) {
  struct stat output;
  if (::stat(file.c_str(), &output) != 0 || !S_ISREG(output.st_mode)) return false;
  const auto is_output = [&](const platform::FileIdentity& identity) {
    return identity.known && identity.device == static_cast<std::uint64_t>(output.st_dev) &&
           identity.inode == static_cast<std::uint64_t>(output.st_ino);
  };
  const CatalogInUse in_use = catalog_in_use(directory.string());
  WorkingDirectory inside(directory);
  if (!in_use.issue.file.empty() &&
      is_output(platform::file_identity(platform::open_for_reading(in_use.issue.file).file))) {
    return true;
  }
  if (!in_use.issue.reading.catalog) return false;
  std::vector<std::string_view> names;
  for (const ArticleFileUse& use : article_files(*in_use.issue.reading.catalog)) {
    names.push_back(use.file);
  }
  for (const ImageFileUse& use : image_files(*in_use.issue.reading.catalog)) {
    names.push_back(use.file);
  }
  for (const std::string_view name : names) {
    try {
      if (is_output(platform::file_identity(console::open_for_input(name)))) return true;
    } catch (const console::RunTimeError&) {
      // What the reader cannot open it does not read.
    }
  }
  return false;
}

Shot shoot(const std::filesystem::path& directory, const std::vector<KeyWord>& keys) {
  const CatalogInUse in_use = catalog_in_use(directory.string());
  const content::Catalog& catalog = usable_catalog(in_use);
  WorkingDirectory inside(directory);
  // Headless, nothing would end the reader's wait for a pipe.
  refuse_files_without_end(catalog, directory.string());
  std::optional<platform::ReadingKeptInside> kept_inside;
  if (!in_use.issue.file.empty()) kept_inside.emplace();
  platform::HeadlessBackend& backend = platform::install_headless_backend();
  backend.typed.assign(keys.begin(), keys.end());
  const int status = app::run_reader_program(catalog);
  // The report of an error waits for a key after a pause, and nothing else pauses.
  return {platform::video_for_display().memory, status, backend.pauses > 0};
}

}  // namespace vorne_issue
