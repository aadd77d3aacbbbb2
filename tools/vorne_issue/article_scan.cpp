#include "tools/vorne_issue/article_scan.h"

#include <algorithm>
#include <utility>

#include "content/article_file.h"

namespace vorne_issue {
namespace {

constexpr char kLineFeed = '\n';

// Whether the body, read from line `first` on, ends where the reads ended.
bool body_fits(const ArticleFile& file, std::size_t first, std::size_t read, bool ended) {
  const std::size_t stop = first + read;
  if (!ended) return stop == file.lines.size();
  return stop < file.lines.size() && file.lines[stop].text == content::kEndSentinel;
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() > tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The fifth header read takes the rest of the count's line when the number
// read stopped before its end, and the next line otherwise. The body reads
// that follow end on a line the first pass has too, which tells the two apart.
void place_body(ArticleLayout& layout, const ArticleFile& file, std::size_t read, bool ended) {
  const std::size_t after_count = layout.count_line + 1;
  const bool rest_of_count = body_fits(file, after_count, read, ended);
  const bool next_line = body_fits(file, after_count + 1, read, ended);
  const bool count_goes_on = layout.count_line < file.lines.size() &&
                             ends_with(file.lines[layout.count_line].text, layout.unused) &&
                             !layout.unused.empty();
  layout.unused_on_count_line = rest_of_count && (!next_line || count_goes_on);
  layout.first_body_line = layout.unused_on_count_line ? after_count : after_count + 1;
  layout.body_lines = read;
  if (ended) layout.end_line = layout.first_body_line + read;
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
    file.lines.push_back({std::move(line.text), file_line});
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
  if (layout.header_complete && !layout.failure) {
    place_body(layout, file, read.body_lines, read.ended);
  }
  return layout;
}

}  // namespace vorne_issue
