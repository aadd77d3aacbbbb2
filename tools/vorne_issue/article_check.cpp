#include "tools/vorne_issue/article_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/article_file.h"
#include "platform/control_characters.h"
#include "platform/cp437.h"
#include "tools/vorne_issue/article_scan.h"

namespace vorne_issue {
namespace {

constexpr char kNul = '\0';
using platform::control::kCarriageReturn;
using platform::control::kEndOfFile;
using platform::control::kLineFeed;
constexpr std::size_t kFieldWidth = 17;  // the title and author fields of the frame
constexpr std::size_t kScreenColumns = 80;
constexpr std::size_t kPageLines = 18;  // the viewer's window, and its first page

class Report {
 public:
  Report(const std::string& shown, Diagnostics& out) : shown_(shown), out_(out) {}
  void error(int line, std::string message) { add(line, Severity::kError, std::move(message)); }
  void warning(int line, std::string message) { add(line, Severity::kWarning, std::move(message)); }

 private:
  void add(int line, Severity severity, std::string message) {
    out_.push_back({shown_, line, severity, std::move(message)});
  }
  const std::string& shown_;
  Diagnostics& out_;
};

std::string quoted(std::string_view text) {
  return '"' + std::string(text) + '"';
}

// Markers and the lines of the file are text in the PC's character set,
// quoted in messages as their glyphs.
using platform::cp437::text_to_utf8;

std::string reader_stops(const console::RunTimeError& failure) {
  return "the reader stops with " + quoted(console::error_message(failure.code));
}

std::string number_text(float value) {
  if (std::nearbyint(value) == value) return std::to_string(static_cast<long long>(value));
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string range_text(std::size_t first, std::size_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

int line_of_offset(const std::string& bytes, std::size_t offset) {
  return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + offset, kLineFeed));
}

// Where the lines read so far end: the next line starts after the last one.
int line_after(const ArticleFile& file) {
  if (file.lines.empty()) return 1;
  const ScannedLine& last = file.lines.back();
  return last.file_line + 1 +
         static_cast<int>(std::count(last.text.begin(), last.text.end(), kLineFeed));
}

struct ByteCount {
  std::size_t count = 0;
  std::size_t first = 0;
  void add(std::size_t offset) {
    if (count++ == 0) first = offset;
  }
};

void check_bytes(const std::string& bytes, Report& report) {
  const std::size_t data_end = std::min(bytes.find(kEndOfFile), bytes.size());
  ByteCount lone_line_feeds, lone_returns, nuls;
  for (std::size_t k = 0; k < data_end; ++k) {
    const char c = bytes[k];
    if (c == kLineFeed && (k == 0 || bytes[k - 1] != kCarriageReturn)) lone_line_feeds.add(k);
    if (c == kCarriageReturn && (k + 1 == data_end || bytes[k + 1] != kLineFeed)) {
      lone_returns.add(k);
    }
    if (c == kNul) nuls.add(k);
  }
  const auto in_file = [](const ByteCount& found, std::string_view what) {
    return found.count == 1
               ? std::string()
               : " (" + std::to_string(found.count) + " " + std::string(what) + " in the file)";
  };
  if (lone_line_feeds.count > 0) {
    report.error(line_of_offset(bytes, lone_line_feeds.first),
                 "line ends in LF without CR; the reader sees it and the next line as one line" +
                     in_file(lone_line_feeds, "such lines"));
  }
  if (lone_returns.count > 0) {
    report.warning(line_of_offset(bytes, lone_returns.first),
                   "CR without LF; the reader ends a line there, an editor does not" +
                       in_file(lone_returns, "of them"));
  }
  if (nuls.count > 0) {
    report.warning(line_of_offset(bytes, nuls.first),
                   "NUL byte; the reader drops it" + in_file(nuls, "NUL bytes"));
  }
  if (data_end + 1 < bytes.size()) {
    report.warning(line_of_offset(bytes, data_end),
                   "Ctrl-Z byte; the reader takes it as the end of the file and never reads the " +
                       std::to_string(bytes.size() - data_end - 1) + " bytes after it");
  }
}

std::string trimmed(std::string_view text) {
  const std::string_view blanks = " \t";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

// A line ending in LF alone runs on into the next: what an editor shows as
// lines are its pieces. What follows from that is left out, since the LF's
// own error tells it.
bool is_joined(const ScannedLine& line) {
  return line.text.find(kLineFeed) != std::string::npos;
}

bool has_piece(const ScannedLine& line, std::string_view piece) {
  std::string_view rest = line.text;
  for (std::size_t end; (end = rest.find(kLineFeed)) != std::string_view::npos;) {
    if (rest.substr(0, end) == piece) return true;
    rest.remove_prefix(end + 1);
  }
  return is_joined(line) && rest == piece;
}

void report_missing_marker(const ArticleFile& file, std::string_view marker, Report& report) {
  const auto joined_in = [&](const ScannedLine& line) { return has_piece(line, marker); };
  if (std::any_of(file.lines.begin(), file.lines.end(), joined_in)) return;
  std::string message = "marker " + text_to_utf8(marker) + " not found as a whole line; " +
                        "the reader stops with " +
                        quoted(console::error_message(console::error::kInputPastEndOfFile));
  for (const ScannedLine& line : file.lines) {
    if (trimmed(line.text) == marker) {
      report.error(line.file_line, message + "; this line differs from it only in blanks");
      return;
    }
  }
  report.error(0, message);
}

void report_repeated_marker(const ArticleFile& file, std::size_t taken, std::string_view marker,
                            Report& report) {
  std::vector<int> others;
  for (std::size_t k = taken + 1; k < file.lines.size(); ++k) {
    if (file.lines[k].text == marker) others.push_back(file.lines[k].file_line);
  }
  if (others.empty()) return;
  std::string where;
  for (int line : others) where += (where.empty() ? "" : ", ") + std::to_string(line);
  report.error(file.lines[taken].file_line,
               "marker " + text_to_utf8(marker) + " stands as a whole line here and again at line" +
                   (others.size() > 1 ? "s " : " ") + where + "; the reader takes this first one");
}

void check_header(const ArticleFile& file, const ArticleLayout& layout, Report& report) {
  const std::size_t marker = *layout.marker;
  const auto line = [&](std::size_t index) {
    return index < file.lines.size() ? file.lines[index].file_line : line_after(file);
  };
  const auto check_field = [&](std::string_view what, const std::string& value, std::size_t index) {
    if (value.size() <= kFieldWidth) return;
    report.warning(line(index), "the " + std::string(what) + " is " + std::to_string(value.size()) +
                                    " characters; over " + std::to_string(kFieldWidth) +
                                    " it runs over the frame");
  };
  check_field("title", layout.title, marker + 1);
  check_field("author", layout.author, marker + 2);
  if (layout.unused_on_count_line) {
    report.warning(line(layout.count_line),
                   "the count line goes on after the number; the reader takes " +
                       quoted(text_to_utf8(layout.unused)) +
                       " as the header's unused line and the next line as the first body line");
  }
}

// The last body line the viewer can bring on screen: the first page shows up
// to a window's worth, and scrolling stops one short of the count.
std::size_t last_visible_line(std::size_t body_lines, float line_count) {
  const double scrolled = std::ceil(static_cast<double>(line_count)) - 1;
  std::size_t last = std::min(body_lines, kPageLines);
  if (scrolled > static_cast<double>(last)) last = static_cast<std::size_t>(scrolled);
  return std::min(last, body_lines);
}

void check_count(const ArticleFile& file, const ArticleLayout& layout, std::string_view marker,
                 Report& report) {
  const std::size_t body = layout.body_lines;
  const double expected = static_cast<double>(body) + 1;
  const double count = layout.line_count;
  if (count == expected) return;
  std::string message = "line count is " + number_text(layout.line_count) + ", but " +
                        text_to_utf8(marker) + " has " + std::to_string(body) +
                        (body == 1 ? " body line" : " body lines");
  if (count < expected) {
    const std::size_t shown = last_visible_line(body, layout.line_count);
    if (shown < body) {
      const int first_line = file.lines[layout.first_body_line + shown].file_line;
      const int last_line = file.lines[layout.first_body_line + body - 1].file_line;
      message +=
          ": body line" + std::string(body - shown > 1 ? "s " : " ") + range_text(shown + 1, body) +
          " (line" + (body - shown > 1 ? "s " : " ") +
          range_text(static_cast<std::size_t>(first_line), static_cast<std::size_t>(last_line)) +
          ") can never be shown";
    }
  } else {
    message += ": scrolling runs past its end";
  }
  message += "; a count of " + std::to_string(body + 1) + " fixes it";
  report.error(file.lines[layout.count_line].file_line, message);
}

enum class Body {
  kChecked,
  kJoined,   // a line of it ends in LF alone: its count is the LF's to tell
  kStopped,  // it runs on into another article, or its end line is joined to a line
};

Body check_body(const ArticleFile& file, const ArticleLayout& layout, std::string_view marker,
                const std::vector<std::string_view>& markers, Report& report) {
  Body body = Body::kChecked;
  for (std::size_t k = 0; k < layout.body_lines; ++k) {
    const ScannedLine& line = file.lines[layout.first_body_line + k];
    if (is_joined(line)) {
      const auto ends_here = [&](std::string_view other) { return has_piece(line, other); };
      if (has_piece(line, content::kEndSentinel) ||
          std::any_of(markers.begin(), markers.end(), ends_here)) {
        return Body::kStopped;
      }
      body = Body::kJoined;
    }
    const bool other_marker = line.text != marker &&
                              std::find(markers.begin(), markers.end(), line.text) != markers.end();
    if (other_marker) {
      report.error(line.file_line, text_to_utf8(marker) + " runs on into " +
                                       text_to_utf8(line.text) + " here; its " +
                                       std::string(content::kEndSentinel) + " line is missing");
      return Body::kStopped;
    }
    if (line.text == content::kBeginSentinel) {
      report.warning(line.file_line, std::string(content::kBeginSentinel) +
                                         " in the body ends the article when it is scrolled");
    }
    const bool one_line = line.text.find(kLineFeed) == std::string::npos;
    if (one_line && line.text.size() > kScreenColumns) {
      report.warning(line.file_line, "line is " + std::to_string(line.text.size()) +
                                         " columns; over " + std::to_string(kScreenColumns) +
                                         " it runs onto the next row");
    }
  }
  return body;
}

void check_article(const ArticleFile& file, std::string_view marker,
                   const std::vector<std::string_view>& markers, Report& report) {
  const ArticleLayout layout = scan_article(marker, file);
  if (!layout.marker) {
    if (!file.failure) report_missing_marker(file, marker, report);
    return;
  }
  const int marker_line = file.lines[*layout.marker].file_line;
  report_repeated_marker(file, *layout.marker, marker, report);
  const auto header_start = file.lines.begin() + static_cast<std::ptrdiff_t>(*layout.marker);
  const auto header_end = file.lines.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                   layout.count_line + 1, file.lines.size()));
  if (std::any_of(header_start, header_end, is_joined)) return;
  if (!layout.header_complete) {
    if (!layout.failure || layout.failure->code == console::error::kInputPastEndOfFile) {
      report.error(marker_line, "the file ends inside the header of " + text_to_utf8(marker) +
                                    "; " + reader_stops({console::error::kInputPastEndOfFile, {}}));
    } else {
      const std::size_t count_line = std::min(layout.count_line, file.lines.size() - 1);
      report.error(file.lines[count_line].file_line,
                   reader_stops(*layout.failure) + " reading this line count");
    }
    return;
  }
  check_header(file, layout, report);
  if (layout.failure) return;  // already reported with the file's lines
  if (layout.first_body_line + layout.body_lines > file.lines.size()) return;
  const Body body = check_body(file, layout, marker, markers, report);
  if (body == Body::kStopped) return;
  if (!layout.end_line) {
    report.error(marker_line, "no " + std::string(content::kEndSentinel) + " line ends " +
                                  text_to_utf8(marker) + "; " +
                                  reader_stops({console::error::kInputPastEndOfFile, {}}) +
                                  " when the article is scrolled");
    return;
  }
  if (body == Body::kChecked) check_count(file, layout, marker, report);
}

}  // namespace

Diagnostics check_article_file(const std::string& shown,
                               const std::vector<std::string_view>& markers, std::string bytes) {
  Diagnostics diagnostics;
  Report report(shown, diagnostics);
  const ArticleFile file = scan_article_file(std::move(bytes));
  check_bytes(file.bytes, report);
  if (file.failure) report.error(line_after(file), reader_stops(*file.failure) + " on this line");
  for (std::string_view marker : markers) check_article(file, marker, markers, report);
  return diagnostics;
}

}  // namespace vorne_issue
