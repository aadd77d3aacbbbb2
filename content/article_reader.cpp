#include "content/article_reader.h"

#include "console/input_file.h"

namespace content {

void skip_to_marker(std::string_view marker, std::source_location where) {
  while (console::read_line(where) != marker) {
  }
}

ArticleHeader read_article_header(std::source_location where) {
  ArticleHeader header;
  header.title = console::read_line(where);
  header.author = console::read_line(where);
  header.line_count = console::read_number(where);
  return header;
}

void pass_over_header(std::source_location where) {
  console::read_line(where);
  console::read_line(where);
  console::read_number(where);
  console::read_line(where);
}

}  // namespace content
