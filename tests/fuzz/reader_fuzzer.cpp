// The whole reader headless over an issue made from the input, driven by keys
// from the input. Every run must end normally, with the keys running out, or
// with one of the numbered run-time errors bad data can cause, and leave the
// console as it found it.
//
// One input: parts separated by kSeparator. The first holds the keys, the
// others the data files in kFileNames order, the last of them the catalog
// file; a file without a part is missing, a part of kDirectoryPart makes a
// directory of that name. A catalog file that cannot be used must be told
// as problems, each with a message and a place in the file or none.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_menu.h"
#include "console/input_file.h"
#include "console/program.h"
#include "console/run_time_error.h"
#include "content/issue_catalog.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard_buffer.h"
#include "platform/pc_keyboard.h"
#include "platform/video.h"
#include "scratch_directory.h"

namespace {

using platform::kEnhancedPrefix;
using platform::KeyWord;
using platform::make_key_word;
namespace scan = platform::scan;

constexpr std::string_view kSeparator = "\n@@@@\n";
constexpr std::string_view kDirectoryPart = "<directory>";
constexpr std::array<const char*, 10> kFileNames = {
    "vorne1.dat",   "Vorne2.dat",   "Vorne3.dat",   "vrn-trky.dat", "vrnintro.dat",
    "vrnartcl.dat", "vrn604sc.dat", "Vornepin.dat", "vornemem.dat", "vorne.toml",
};

// The first byte of the key part may say how the standard handles are set.
constexpr char kStdinRedirected = '<';   // the rest are standard input's bytes
constexpr char kStdoutRedirected = '>';  // the rest are keys

constexpr char kRawWord = '~';  // the next two bytes: character code, scan code
struct KeyName {
  char letter;
  KeyWord word;
};
constexpr std::array<KeyName, 9> kKeyNames = {{
    {'u', make_key_word(kEnhancedPrefix, scan::kUp)},
    {'d', make_key_word(kEnhancedPrefix, scan::kDown)},
    {'l', make_key_word(kEnhancedPrefix, scan::kLeft)},
    {'r', make_key_word(kEnhancedPrefix, scan::kRight)},
    {'p', make_key_word(kEnhancedPrefix, scan::kPageUp)},
    {'n', make_key_word(kEnhancedPrefix, scan::kPageDown)},
    {'e', make_key_word('\r', scan::kEnter)},
    {'x', make_key_word(0x1B, scan::kEscape)},
    {'.', platform::HeadlessBackend::kNothingTyped},
}};

// Set in the environment to see how each input ended, when checking seeds.
constexpr const char* kShowStatus = "VORNE_FUZZ_SHOW_STATUS";

constexpr KeyWord kAnswer = make_key_word('z', scan::kZ);

constexpr int kNormalEnd = 0;
constexpr int kKeysRanOut = platform::kHangUpExitStatus;
namespace error = console::error;
// What data files can make the reader fail with.
constexpr std::array<int, 13> kDataErrors = {
    error::kIllegalFunctionCall, error::kOverflow,           error::kDivisionByZero,
    error::kTypeMismatch,        error::kOutOfStringSpace,   error::kFileNotFound,
    error::kBadFileMode,         error::kInputPastEndOfFile, error::kPermissionDenied,
    error::kPathFileAccessError, error::kPathNotFound,       error::kOutOfMemory,
    error::kBadFileName,
};

std::vector<std::string_view> split(std::string_view input) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = input.find(kSeparator);
    parts.push_back(input.substr(0, at));
    if (at == std::string_view::npos) return parts;
    input.remove_prefix(at + kSeparator.size());
  }
}

std::vector<KeyWord> keys_from(std::string_view text) {
  std::vector<KeyWord> keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kRawWord && i + 2 < text.size()) {
      keys.push_back(make_key_word(static_cast<std::uint8_t>(text[i + 1]),
                                   static_cast<std::uint8_t>(text[i + 2])));
      i += 2;
      continue;
    }
    const auto named = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                                    [c](const KeyName& key) { return key.letter == c; });
    keys.push_back(named != kKeyNames.end() ? named->word
                                            : make_key_word(static_cast<std::uint8_t>(c), 0));
  }
  return keys;
}

void write_issue(const std::vector<std::string_view>& parts) {
  for (std::size_t k = 0; k < kFileNames.size(); ++k) {
    std::error_code ignored;
    std::filesystem::remove_all(kFileNames[k], ignored);
    if (k + 1 >= parts.size()) continue;
    if (parts[k + 1] == kDirectoryPart) {
      mkdir(kFileNames[k], 0755);
    } else {
      fuzz::write_file(kFileNames[k], parts[k + 1]);
    }
  }
}

bool expected_status(int status) {
  return status == kNormalEnd || status == kKeysRanOut ||
         std::find(kDataErrors.begin(), kDataErrors.end(), status) != kDataErrors.end();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::enter_scratch_directory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      split(std::string_view(reinterpret_cast<const char*>(data), size));
  write_issue(parts);
  const int free_before = fuzz::lowest_free_descriptor();
  const content::IssueCatalog issue = content::issue_catalog();
  if (!issue.reading.catalog) {
    fuzz::check(!issue.reading.problems.empty(), "a catalog refused without a problem");
    for (const content::CatalogProblem& problem : issue.reading.problems) {
      fuzz::check(!problem.message.empty(), "a problem without a message");
      fuzz::check((problem.place.line > 0) == (problem.place.column > 0), "half a place");
    }
    fuzz::check(fuzz::lowest_free_descriptor() == free_before, "the catalog file is left open");
    return 0;
  }

  platform::HeadlessBackend& backend = platform::install_headless_backend();
  std::string_view keys = parts[0];
  if (!keys.empty() && keys.front() == kStdinRedirected) {
    backend.stdin_console = false;
    backend.stdin_bytes = std::string(keys.substr(1));
    keys = {};
  } else if (!keys.empty() && keys.front() == kStdoutRedirected) {
    backend.stdout_console = false;
    keys.remove_prefix(1);
  }
  const std::vector<KeyWord> typed = keys_from(keys);
  backend.typed.assign(typed.begin(), typed.end());
  // Answers the error report's prompt, had the last key failed, so that the
  // error's number is the status rather than the keys running out.
  backend.typed.push_back(kAnswer);

  const int status = app::run_reader_program(*issue.reading.catalog);
  if (std::getenv(kShowStatus) != nullptr) std::fprintf(stderr, "exit status %d\n", status);
  if (!expected_status(status)) {
    std::fprintf(stderr, "exit status %d\n", status);
    fuzz::fail("an outcome that is neither a normal end nor a data error");
  }
  fuzz::check(backend.started && backend.finished, "the console was not given back");
  fuzz::check(!console::input_is_open(), "the article file stays open");
  fuzz::check(!platform::video().cursor_hidden, "the cursor stays hidden");
  fuzz::check(fuzz::lowest_free_descriptor() == free_before, "a file is left open");
  return 0;
}
