// Any text as a catalog file: the bounds before the TOML library keep it
// from running out of stack, and what cannot be used is told as problems at
// places in the text, each a line once shown; past a bound, the one problem.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalog_file.h"
#include "platform/message_text.h"
#include "scratch_directory.h"

namespace {

// The bytes of each line of the text, from line 1.
std::vector<std::size_t> line_lengths(std::string_view text) {
  std::vector<std::size_t> lengths{0};
  for (const char c : text) {
    if (c == '\n') {
      lengths.push_back(0);
    } else {
      ++lengths.back();
    }
  }
  return lengths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const content::CatalogReading reading = content::read_catalog(text);
  fuzz::check(reading.catalog.has_value() == reading.problems.empty(),
              "a catalog with problems, or none without");
  const std::vector<std::size_t> lengths = line_lengths(text);
  for (const content::CatalogProblem& problem : reading.problems) {
    fuzz::check(!problem.message.empty(), "a problem without a message");
    const auto line = static_cast<std::size_t>(problem.place.line);
    fuzz::check(line >= 1 && line <= lengths.size(), "a problem off the file's lines");
    // A column counts characters, which are no more than the line's bytes;
    // past them come the line end and, for the library, the end of the file.
    fuzz::check(problem.place.column >= 1 &&
                    static_cast<std::size_t>(problem.place.column) <= lengths[line - 1] + 2,
                "a problem off its line");
    const std::string told = platform::message_line(problem.message);
    fuzz::check(told.find('\n') == told.size() - 1, "a problem of more than a line");
  }
  return 0;
}
