// An article file read the way the reader reads it, with the place in the
// file that each line the reader sees comes from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/run_time_error.h"

namespace vorne_issue {

struct ScannedLine {
  std::string text;    // as read_line gives it
  int file_line;       // where it starts, counted as an editor counts lines (by LF)
  std::size_t offset;  // where it starts in the file's bytes
};

struct ArticleFile {
  std::string bytes;               // the whole file, byte for byte
  std::vector<ScannedLine> lines;  // every line to the end of the data
  // The error that stopped the reading of lines before the end, if any.
  std::optional<console::RunTimeError> failure;
};

// Every line of the file's bytes, read as the reader reads them.
ArticleFile scan_article_file(std::string bytes);

// One article as the viewer takes it in. Line positions are indexes into
// ArticleFile::lines; the count's line may also hold the unused fifth read.
struct ArticleLayout {
  std::optional<std::size_t> marker;  // the first whole line equal to the marker
  bool header_complete = false;
  std::string title;
  std::string author;
  float line_count = 0;
  std::size_t count_line = 0;
  std::string unused;  // what the fifth header read gave
  bool unused_on_count_line = false;
  std::size_t first_body_line = 0;
  std::size_t body_lines = 0;           // the lines before the end sentinel
  std::optional<std::size_t> end_line;  // the end sentinel; none: the data ran out
  // What stopped the reads of the header or the body, if anything did.
  std::optional<console::RunTimeError> failure;
};

// The article read with the reader's own steps from the file's first line:
// the marker, the header, then lines until the end sentinel or the end.
ArticleLayout scan_article(std::string_view marker, const ArticleFile& file);

}  // namespace vorne_issue
