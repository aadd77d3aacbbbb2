/*
 * Reads articles from bytes in memory, either as plain lines or by the viewer's own steps. Both
 * functions catch a run-time error and return it beside what was read before it, instead of
 * passing it to the caller.
 */
#include "content/article_file.h"

#include <utility>

#include "console/input_bytes.h"

namespace content {

ArticleLines read_article_lines(std::string_view bytes) {
  ArticleLines file;
  console::InputBytes input(bytes);
  try {
    while (!input.at_end()) {
      // Taken before the read, which moves the input on to the next line.
      const std::size_t offset = input.offset();
      file.lines.push_back({input.read_line(), offset});
    }
  } catch (const console::RunTimeError& failure) {
    file.failure = failure;
  }
  return file;
}

ArticleReading read_article(std::string_view bytes, std::string_view marker) {
  const std::source_location where = std::source_location::current();
  ArticleReading article;
  console::InputBytes input(bytes);
  try {
    skip_to_marker(input, marker, where);
    article.header = read_article_header(input, where);
    article.unused = input.read_line(where);
    // Reached only when the marker and every header read succeeded.
    article.header_complete = true;
    article.body_offset = input.offset();
    while (!input.at_end()) {
      if (input.read_line(where) == kEndSentinel) {
        article.ended = true;
        break;
      }
      ++article.body_lines;
    }
  } catch (const console::RunTimeError& failure) {
    article.failure = failure;
  }
  return article;
}

}  // namespace content
