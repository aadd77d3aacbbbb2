// The shape a catalog file must keep before the TOML library reads it: the
// library goes one call deeper for each part of a dotted key, each table
// header part and each nested list or inline table, so that a file of a few
// hundred kilobytes could exhaust the stack. Bounds far beyond any catalog
// keep it within reach; lines are bounded too, since a catalog's are short
// and a line of a megabyte is no catalog. The same pass finds a text left
// open, which the library tells only as the line end it cannot take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/catalog_file.h"

namespace content {

// How many levels deep a value may be: the parts of its key, those of the
// table header it is under, and the lists and inline tables it is in.
inline constexpr int kMostCatalogLevels = 64;
// Characters on a line.
inline constexpr int kLongestCatalogLine = 4096;

// The first place the text goes beyond a bound, as a problem; none when
// the library may read it. One pass, in time linear in the text and room
// bounded by the levels.
std::optional<CatalogProblem> catalog_bounds_problem(std::string_view text);

// A quoted text (a string or a quoted key) that runs into its line's end, or
// for one of several lines into the end of the file: where it starts, and
// the quotes that close it.
struct OpenText {
  SourcePlace start;
  std::string closing;
  bool multi_line = false;
};

// The first text left open in a text within the bounds; none when every
// text is closed.
std::optional<OpenText> first_open_text(std::string_view text);

}  // namespace content
