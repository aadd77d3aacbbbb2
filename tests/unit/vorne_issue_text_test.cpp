// `render --ansi` and `--html`: the screen as coloured text.
#include <gtest/gtest.h>

#include <string>

#include "tools/vorne_issue/image_file.h"
#include "tools/vorne_issue/screen_text.h"

namespace {

using vorne_issue::ScreenCells;

ScreenCells blank_screen() {
  ScreenCells cells;
  for (std::size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = 0x07;
  }
  return cells;
}

void put(ScreenCells& cells, int row, int column, std::uint8_t character, std::uint8_t attribute) {
  const std::size_t at = 2 * (static_cast<std::size_t>(row) * 80 + column);
  cells[at] = character;
  cells[at + 1] = attribute;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

const std::string kGrey = "\x1b[0;38;2;170;170;170;48;2;0;0;0m";

TEST(VorneIssueText, AnsiIsOneLineARowWithRunsOfColour) {
  ScreenCells cells = blank_screen();
  put(cells, 0, 2, 0xDB, 0x1E);
  put(cells, 0, 3, 0xDC, 0x1E);
  put(cells, 24, 79, 0x03, 0x8C);
  const std::vector<std::string> lines = lines_of(vorne_issue::screen_to_ansi(cells));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], kGrey + "  " + "\x1b[0;38;2;255;255;85;48;2;0;0;170m\u2588\u2584" + kGrey +
                          std::string(76, ' ') + "\x1b[0m");
  EXPECT_EQ(lines[1], kGrey + std::string(80, ' ') + "\x1b[0m");
  EXPECT_EQ(lines[24],
            kGrey + std::string(79, ' ') + "\x1b[0;38;2;255;85;85;48;2;0;0;0;5m\u2665\x1b[0m");
}

TEST(VorneIssueText, HtmlHasTheRowsAsColouredSpans) {
  ScreenCells cells = blank_screen();
  put(cells, 0, 0, '<', 0x14);
  put(cells, 0, 1, '&', 0x14);
  put(cells, 1, 5, 0xB0, 0xF0);
  const std::string page = vorne_issue::screen_to_html(cells, "a <title>");
  EXPECT_NE(page.find("<title>a &lt;title&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("<pre class=\"screen\"><span style=\"color:#aa0000;background:#0000aa\">"
                      "&lt;&amp;</span><span style=\"color:#aaaaaa;background:#000000\">" +
                      std::string(78, ' ') + "</span>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<span class=\"blink\" style=\"color:#000000;background:#aaaaaa\">"
                      "\u2591</span>"),
            std::string::npos);
  EXPECT_NE(page.find("</pre>"), std::string::npos);
}

}  // namespace
