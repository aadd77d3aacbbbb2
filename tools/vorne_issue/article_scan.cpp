#include "tools/vorne_issue/article_scan.h"

#include <algorithm>
#include <utility>

#include "console/input_file.h"
#include "content/article_reader.h"
#include "platform/control_characters.h"

namespace vorne_issue {
namespace {

constexpr char kNul = '\0';
using platform::control::kCarriageReturn;
using platform::control::kLineFeed;

// Closes the channel on every way out of a scan.
class OpenChannel {
 public:
  explicit OpenChannel(std::string_view name) { console::open_input(name); }
  OpenChannel(const OpenChannel&) = delete;
  OpenChannel& operator=(const OpenChannel&) = delete;
  ~OpenChannel() { console::close_input(); }
};

// Walks the file's bytes alongside the lines read_line gives: each line is
// its text with the dropped NULs, then the CR that ended it and an LF after
// that CR.
class BytePosition {
 public:
  explicit BytePosition(const std::string& bytes) : bytes_(bytes) {}

  int file_line() const { return line_; }

  void pass_line(const std::string& text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      skip_nuls();
      advance();
    }
    skip_nuls();
    if (at(kCarriageReturn)) {
      advance();
      if (at(kLineFeed)) advance();
    }
  }

 private:
  bool at(char c) const { return position_ < bytes_.size() && bytes_[position_] == c; }
  void advance() {
    if (position_ >= bytes_.size()) return;
    if (bytes_[position_] == kLineFeed) ++line_;
    ++position_;
  }
  void skip_nuls() {
    while (at(kNul)) advance();
  }

  const std::string& bytes_;
  std::size_t position_ = 0;
  int line_ = 1;
};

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

void read_body(ArticleLayout& layout, const ArticleFile& file) {
  std::size_t read = 0;
  bool ended = false;
  while (!console::at_end()) {
    if (console::read_line() == content::kEndSentinel) {
      ended = true;
      break;
    }
    ++read;
  }
  place_body(layout, file, read, ended);
}

}  // namespace

ArticleFile scan_article_file(std::string_view name, std::string bytes) {
  ArticleFile file;
  file.bytes = std::move(bytes);
  OpenChannel channel(name);
  BytePosition position(file.bytes);
  try {
    while (!console::at_end()) {
      const int line = position.file_line();
      std::string text = console::read_line();
      position.pass_line(text);
      file.lines.push_back({std::move(text), line});
    }
  } catch (const console::RunTimeError& failure) {
    file.failure = failure;
  }
  return file;
}

ArticleLayout scan_article(std::string_view name, std::string_view marker,
                           const ArticleFile& file) {
  ArticleLayout layout;
  const auto found = std::find_if(file.lines.begin(), file.lines.end(),
                                  [&](const ScannedLine& line) { return line.text == marker; });
  if (found == file.lines.end()) return layout;
  layout.marker = static_cast<std::size_t>(found - file.lines.begin());
  layout.count_line = *layout.marker + 3;
  OpenChannel channel(name);
  try {
    content::skip_to_marker(marker);
    content::ArticleHeader header = content::read_article_header();
    layout.title = std::move(header.title);
    layout.author = std::move(header.author);
    layout.line_count = header.line_count;
    layout.unused = console::read_line();
    layout.header_complete = true;
    read_body(layout, file);
  } catch (const console::RunTimeError& failure) {
    layout.failure = failure;
  }
  return layout;
}

}  // namespace vorne_issue
