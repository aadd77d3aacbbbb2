// Article files: lines of the PC's text, in which each article starts at
// its marker line, followed by its header (the title, the author, the line
// count and a read that is not used), its body lines and the end line. The
// viewer's steps of reading one are written here once, over any reader of
// lines: the input channel in the reader, a file's bytes in memory in the
// issue tools.
#pragma once

#include <cstddef>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "console/run_time_error.h"

namespace content {

inline constexpr std::string_view kEndSentinel = "<EOF>";
inline constexpr std::string_view kBeginSentinel = "<BOF>";

struct ArticleHeader {
  std::string title;
  std::string author;
  float line_count = 0;
};

// Lines reads as the input channel does: read_line(where) and
// read_number(where), each raising the channel's run-time errors.
template <typename Lines>
concept LineReader = requires(Lines& lines, std::source_location where) {
  lines.read_line(where);
  lines.read_number(where);
};

// Reads whole lines until one equals the marker exactly; there is no end
// test, so a missing marker ends in 62 "Input past end of file".
template <LineReader Lines>
void skip_to_marker(Lines& lines, std::string_view marker, std::source_location where) {
  while (lines.read_line(where) != marker) {
  }
}

// The title, author and line-count reads, in that order.
template <LineReader Lines>
ArticleHeader read_article_header(Lines& lines, std::source_location where) {
  ArticleHeader header;
  header.title = lines.read_line(where);
  header.author = lines.read_line(where);
  header.line_count = lines.read_number(where);
  return header;
}

// The header reads again, results dropped, including the unused fifth read.
template <LineReader Lines>
void pass_over_header(Lines& lines, std::source_location where) {
  lines.read_line(where);
  lines.read_line(where);
  lines.read_number(where);
  lines.read_line(where);
}

// A line as the viewer reads it, and the offset in the file's bytes where
// it starts.
struct ArticleLine {
  std::string text;
  std::size_t offset = 0;
};

// Every line of an article file, one read after the other up to the end of
// the data.
struct ArticleLines {
  std::vector<ArticleLine> lines;
  // The error that stopped the reading before the end, if any.
  std::optional<console::RunTimeError> failure;
};

ArticleLines read_article_lines(std::string_view bytes);

// One article as the viewer reads it on its first page, from the file's
// first line: the lines up to its marker, the header and its unused read,
// then body lines until the end line or the end of the data.
struct ArticleReading {
  bool header_complete = false;  // every read of the header was done
  ArticleHeader header;
  std::string unused;           // what the header's fifth read gave
  std::size_t body_offset = 0;  // where the first body line starts
  std::size_t body_lines = 0;   // the lines before the end line
  bool ended = false;           // the end line came; else the data ran out
  // What stopped the reads of the marker, the header or the body, if anything did.
  std::optional<console::RunTimeError> failure;
};

ArticleReading read_article(std::string_view bytes, std::string_view marker);

}  // namespace content
