#include "bench/bench_issue.h"

#include <cstdio>
#include <fstream>
#include <string_view>

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int kHeaderLines = 5;  // marker, title, author, count, unused
constexpr std::string_view kFiller =
    "the quick brown fox jumps over the lazy dog while the modem sings along ";

std::string article_text(const std::string& marker, const std::string& title, int body_lines,
                         int line_length) {
  std::string text;
  text.reserve(static_cast<std::size_t>(body_lines + kHeaderLines + 1) * (line_length + 2));
  for (const std::string& line :
       {marker, title, std::string("Benchmark"), std::to_string(body_lines + 1),
        std::string("--------------------")}) {
    text += line + "\r\n";
  }
  for (int n = 1; n <= body_lines; ++n) text += body_line(n, line_length) + "\r\n";
  text += "<EOF>\r\n";
  return text;
}

// A few ordinary articles, then the generated one as the last.
std::string article_file(const ArticlePlace& place) {
  std::string text;
  const std::string last_marker = place.marker;
  for (int k = 1;; ++k) {
    const std::string marker = "Begin" + std::to_string(k);
    if (marker == last_marker) break;
    text += article_text(marker, "Other article " + std::to_string(k), kOtherBodyLines,
                         kBodyLineLength);
  }
  text += article_text(last_marker, "Generated article", place.body_lines, place.line_length);
  return text;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::string line_label(int n) {
  char label[16];
  std::snprintf(label, sizeof label, "L%06d", n);
  return label;
}

std::string body_line(int n, int length) {
  std::string line = line_label(n) + ' ';
  const std::size_t shift = static_cast<std::size_t>(n) % kFiller.size();
  while (line.size() < static_cast<std::size_t>(length)) {
    line += kFiller[(shift + line.size()) % kFiller.size()];
  }
  return line;
}

int first_body_line_in_file(const ArticlePlace& place) {
  int before = 0;
  for (int k = 1; "Begin" + std::to_string(k) != place.marker; ++k) {
    before += kHeaderLines + kOtherBodyLines + 1;
  }
  return before + kHeaderLines;
}

void write_issue(const fs::path& dir, const fs::path& sample_issue) {
  fs::create_directories(dir);
  for (const fs::directory_entry& entry : fs::directory_iterator(sample_issue)) {
    const fs::path target = dir / entry.path().filename();
    if (entry.is_regular_file() && !fs::exists(target)) fs::copy_file(entry.path(), target);
  }
  const fs::path marker = dir / ".generated";
  if (fs::exists(marker)) return;
  for (const ArticlePlace& place : {kLargeArticle, kSmallArticle, kTinyArticle}) {
    write_file(dir / place.file, article_file(place));
  }
  write_file(marker, "");
}

}  // namespace bench
