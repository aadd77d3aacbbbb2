#include "tools/vorne_issue/article_scan.h"

#include <algorithm>
#include <utility>

#include "content/article_file.h"
#include "platform/control_characters.h"

namespace vorne_issue {
namespace {

using platform::control::kLineFeed;

// The fifth header read takes the rest of the count's line when the number
// read stopped before its end, and the next line otherwise: the body starts
// at the line after the one it took.
void place_body(ArticleLayout& layout, const ArticleFile& file,
                const content::ArticleReading& read) {
  const auto starts_body = [&](const ScannedLine& line) { return line.offset == read.body_offset; };
  const auto after_count = file.lines.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                    layout.count_line + 1, file.lines.size()));
  layout.first_body_line = static_cast<std::size_t>(
      std::find_if(after_count, file.lines.end(), starts_body) - file.lines.begin());
  layout.unused_on_count_line = layout.first_body_line == layout.count_line + 1;
  layout.body_lines = read.body_lines;
  if (read.ended) layout.end_line = layout.first_body_line + read.body_lines;
}

}  // namespace

ArticleFile scan_article_file(std::string bytes) {
  ArticleFile file;
  file.bytes = std::move(bytes);
  content::ArticleLines read = content::read_article_lines(file.bytes);
  // Lines as an editor counts them: by the LFs before each.
  int file_line = 1;
  std::size_t counted = 0;
  for (content::ArticleLine& line : read.lines) {
    file_line += static_cast<int>(
        std::count(file.bytes.begin() + counted, file.bytes.begin() + line.offset, kLineFeed));
    counted = line.offset;
    file.lines.push_back({std::move(line.text), file_line, line.offset});
  }
  file.failure = std::move(read.failure);
  return file;
}

ArticleLayout scan_article(std::string_view marker, const ArticleFile& file) {
  ArticleLayout layout;
  const auto found = std::find_if(file.lines.begin(), file.lines.end(),
                                  [&](const ScannedLine& line) { return line.text == marker; });
  if (found == file.lines.end()) return layout;
  layout.marker = static_cast<std::size_t>(found - file.lines.begin());
  layout.count_line = *layout.marker + 3;
  content::ArticleReading read = content::read_article(file.bytes, marker);
  layout.title = std::move(read.header.title);
  layout.author = std::move(read.header.author);
  layout.line_count = read.header.line_count;
  layout.unused = std::move(read.unused);
  layout.header_complete = read.header_complete;
  layout.failure = std::move(read.failure);
  if (layout.header_complete && !layout.failure) place_body(layout, file, read);
  return layout;
}

}  // namespace vorne_issue
