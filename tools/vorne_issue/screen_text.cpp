#include "tools/vorne_issue/screen_text.h"

#include <cstdio>

#include "platform/cell_attribute.h"
#include "platform/cp437.h"
#include "platform/raster/screen_raster.h"
#include "platform/terminal/terminal_palette.h"
#include "tools/vorne_issue/utf8_mark.h"

namespace vorne_issue {
namespace {

constexpr int kColumns = platform::kWideColumns;
constexpr int kRows = platform::kRows;
constexpr std::string_view kReset = "\x1b[0m";

std::uint8_t character_at(const ScreenCells& cells, int row, int column) {
  return cells[2 * (static_cast<std::size_t>(row) * kColumns + column)];
}

std::uint8_t attribute_at(const ScreenCells& cells, int row, int column) {
  return cells[2 * (static_cast<std::size_t>(row) * kColumns + column) + 1];
}

std::string css_colour(int number) {
  const platform::Rgb rgb = platform::pc_color(number);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

std::string css_seconds(int milliseconds) {
  constexpr double kMillisecondsPerSecond = 1000.0;
  char text[16];
  std::snprintf(text, sizeof text, "%gs", milliseconds / kMillisecondsPerSecond);
  return text;
}

std::string html_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string span_start(platform::CellAttribute attribute) {
  std::string style = "color:" + css_colour(attribute.foreground()) +
                      ";background:" + css_colour(attribute.background());
  return std::string("<span") + (attribute.blinks() ? " class=\"blink\"" : "") + " style=\"" +
         style + "\">";
}

constexpr std::string_view kPageStart = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>)";

constexpr std::string_view kPageStyle = R"(</title>
<style>
body { background: #000000; margin: 1em; }
pre.screen { font-family: "Perfect DOS VGA 437", "Consolas", "DejaVu Sans Mono", monospace;
             font-size: 16px; line-height: 16px; margin: 0; display: inline-block; }
@keyframes blink { 50% { color: transparent; } }
.blink { animation: blink )";

constexpr std::string_view kPageBody = R"( step-start infinite; }
</style>
</head>
<body>
<pre class="screen">)";

constexpr std::string_view kPageEnd = "</pre>\n</body>\n</html>\n";

}  // namespace

std::string screen_to_ansi(const ScreenCells& cells) {
  std::string out;
  for (int row = 0; row < kRows; ++row) {
    int current = -1;
    for (int column = 0; column < kColumns; ++column) {
      const std::uint8_t attribute = attribute_at(cells, row, column);
      if (attribute != current) {
        out += platform::sgr_for_attribute(attribute, platform::ColorMode::kTrueColor);
        current = attribute;
      }
      out += platform::cp437::to_utf8(character_at(cells, row, column));
    }
    out += kReset;
    out += '\n';
  }
  return marked_as_utf8(out);
}

std::string screen_to_html(const ScreenCells& cells, std::string_view title) {
  std::string out(kPageStart);
  out += html_escaped(title);
  out += kPageStyle;
  out += css_seconds(platform::kBlinkPeriodMilliseconds);
  out += kPageBody;
  for (int row = 0; row < kRows; ++row) {
    int column = 0;
    while (column < kColumns) {
      const std::uint8_t attribute = attribute_at(cells, row, column);
      std::string run;
      for (; column < kColumns && attribute_at(cells, row, column) == attribute; ++column) {
        run += platform::cp437::to_utf8(character_at(cells, row, column));
      }
      out += span_start(platform::CellAttribute{attribute}) + html_escaped(run) + "</span>";
    }
    out += '\n';
  }
  out += kPageEnd;
  return out;
}

}  // namespace vorne_issue
