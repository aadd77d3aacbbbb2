// The steps by which an article is found and its header read, on the one
// sequential input channel.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace content {

inline constexpr std::string_view kEndSentinel = "<EOF>";
inline constexpr std::string_view kBeginSentinel = "<BOF>";

struct ArticleHeader {
  std::string title;
  std::string author;
  float line_count = 0;
};

// Reads whole lines until one equals the marker exactly; there is no end
// test, so a missing marker ends in 62 "Input past end of file".
void skip_to_marker(std::string_view marker,
                    std::source_location where = std::source_location::current());

// The title, author and line-count reads, in that order.
ArticleHeader read_article_header(std::source_location where = std::source_location::current());

// The header reads again, results dropped, including the unused fifth read.
void pass_over_header(std::source_location where = std::source_location::current());

}  // namespace content
