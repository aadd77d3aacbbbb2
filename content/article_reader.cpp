#include "content/article_reader.h"

#include <string>

#include "console/input_file.h"

namespace content {
namespace {

// The input channel as a reader of lines.
struct ChannelLines {
  std::string read_line(std::source_location where) { return console::read_line(where); }
  float read_number(std::source_location where) { return console::read_number(where); }
};

}  // namespace

void skip_to_marker(std::string_view file, std::string_view marker, std::source_location where) {
  ChannelLines channel;
  try {
    skip_to_marker(channel, marker, where);
  } catch (console::RunTimeError& failure) {
    if (failure.code == console::error::kInputPastEndOfFile) {
      failure.file = file;
      failure.detail = "marker \"" + std::string(marker) + "\" not found as a whole line";
    }
    throw;
  }
}

ArticleHeader read_article_header(std::source_location where) {
  ChannelLines channel;
  return read_article_header(channel, where);
}

void pass_over_header(std::source_location where) {
  ChannelLines channel;
  pass_over_header(channel, where);
}

}  // namespace content
