// The viewer's steps of reading an article (content/article_file.h) on the
// one sequential input channel, open on the article's file.
#pragma once

#include <source_location>
#include <string_view>

#include "content/article_file.h"

namespace content {

// The channel is open on `file`: a marker missing from it raises 62 about
// the file, naming the marker.
void skip_to_marker(std::string_view file, std::string_view marker,
                    std::source_location where = std::source_location::current());

ArticleHeader read_article_header(std::source_location where = std::source_location::current());

void pass_over_header(std::source_location where = std::source_location::current());

}  // namespace content
