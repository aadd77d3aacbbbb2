// The viewer's three ways to a redraw: from a place kept from earlier keys,
// from the first line passing over lines outside the window, and reading
// and handling every line. The same keys must give the same screens, frame
// for frame, on articles made to catch every way they could part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/reader_state.h"
#include "app/show_article.h"
#include "console/program.h"
#include "content/catalog.h"
#include "platform/headless/headless_backend.h"
#include "reader_run.h"
#include "temp_directory.h"

namespace {

using app::RedrawPath;
using namespace reader_run;

constexpr std::array<RedrawPath, 3> kPaths = {RedrawPath::kFromKeptPlace,
                                              RedrawPath::kFromFirstLine, RedrawPath::kLineByLine};
constexpr const char* kPathNames[] = {"from a kept place", "from the first line", "line by line"};

std::string body_line(int n) {
  std::string line = "line " + std::to_string(n) + " ";
  while (line.size() < 64) line += static_cast<char>('a' + (n + line.size()) % 26);
  return line;
}

struct ArticleShape {
  int body_lines = 900;
  std::string count;  // the count line; body_lines + 1 when empty
  bool with_end = true;
  // Lines put in place of body lines (1-based).
  std::vector<std::pair<int, std::string>> replaced = {};
};

using Replaced = std::vector<std::pair<int, std::string>>;

ArticleShape replacing(Replaced lines) {
  ArticleShape shape;
  shape.replaced = std::move(lines);
  return shape;
}

ArticleShape counted(int body_lines, std::string count) {
  ArticleShape shape;
  shape.body_lines = body_lines;
  shape.count = std::move(count);
  return shape;
}

ArticleShape without_end_line() {
  ArticleShape shape;
  shape.count = "950";
  shape.with_end = false;
  return shape;
}

// Another article first, with sentinel lines of its own, then ours at Begin2.
std::string article_bytes(const ArticleShape& shape) {
  std::vector<std::string> lines = {"Begin1", "Other", "Someone", "4",     "--",    "<BOF>",
                                    "x",      "<EOF>", "Begin2",  "Title", "Author"};
  lines.push_back(shape.count.empty() ? std::to_string(shape.body_lines + 1) : shape.count);
  lines.push_back("----");
  std::vector<std::string> body;
  for (int n = 1; n <= shape.body_lines; ++n) body.push_back(body_line(n));
  for (const auto& [n, text] : shape.replaced) body[n - 1] = text;
  lines.insert(lines.end(), body.begin(), body.end());
  if (shape.with_end) lines.push_back("<EOF>");
  return crlf_lines(lines);
}

struct ArticleCase {
  const char* name;
  std::string bytes;
};

std::vector<ArticleCase> article_cases() {
  return {
      {"plain", article_bytes(ArticleShape{})},
      {"begin sentinel in the body", article_bytes(replacing({{500, "<BOF>"}}))},
      {"end sentinel before the end", article_bytes(replacing({{610, "<EOF>"}}))},
      {"no end line, count beyond the body", article_bytes(without_end_line())},
      {"count beyond the body", article_bytes(counted(400, "700"))},
      {"count short of the body", article_bytes(counted(900, "300"))},
      {"fractional count", article_bytes(counted(900, "650.5"))},
      {"long lines", article_bytes(replacing({{40, std::string(150, 'w')},
                                              {333, std::string(5000, 'W')},
                                              {334, std::string(79, 'x') + "Z"},
                                              {700, std::string(400, 'v')}}))},
      {"line too long", article_bytes(replacing({{450, std::string(32767, 'T')}}))},
      {"LFs, CRs after LFs and NULs", article_bytes(replacing({{100, "with\nLF"},
                                                               {101, "LF\n\rthen CR"},
                                                               {102, std::string("N\0U\0L", 5)},
                                                               {850, std::string("<EOF\0>", 6)}}))},
      {"Ctrl-Z ends the data", article_bytes(replacing({{520, "cut\x1Ahere"}}))},
  };
}

constexpr std::array<KeyWord, 4> kScrollKeys = {kPageDown, kDown, kUp, kPageUp};

// Deep first, then back up, then a walk that goes everywhere.
std::vector<KeyWord> key_sequence() {
  std::vector<KeyWord> keys(60, kPageDown);
  keys.insert(keys.end(), 45, kPageUp);
  keys.insert(keys.end(), 20, kDown);
  std::uint32_t state = 12345;
  for (int k = 0; k < 160; ++k) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t pick = (state >> 16) % 10;
    keys.push_back(pick < 4 ? kPageDown : kScrollKeys[pick % 4]);
  }
  return keys;
}

// Keys as the headless back end gives them, with a chance to change the
// article's file before one of them.
class ScriptedBackend : public platform::HeadlessBackend {
 public:
  std::function<void(int)> before_key;
  void wait_for_input(std::optional<int> milliseconds) override {
    if (before_key) before_key(waits_);
    ++waits_;
    HeadlessBackend::wait_for_input(milliseconds);
  }

 private:
  int waits_ = 0;
};

struct ViewerRun {
  int status;
  std::vector<platform::HeadlessBackend::Frame> frames;
};

void show_article_body() {
  app::ReaderState& reader = app::reader_state();
  app::set_start_values(reader, content::vorne1_catalog());
  reader.article_file = "art.dat";
  reader.article_marker = "Begin2";
  app::ShowArticle();
  console::end_program();
}

class RedrawPathsTest : public ::testing::Test {
 protected:
  void TearDown() override { app::SetRedrawPath(RedrawPath::kFromKeptPlace); }

  ViewerRun run(RedrawPath path, const std::string& bytes, const std::vector<KeyWord>& keys,
                std::function<void(int)> before_key = {}) {
    dir_.write("art.dat", bytes);
    ScriptedBackend& backend = fresh_run<ScriptedBackend>();
    backend.typed.assign(keys.begin(), keys.end());
    backend.before_key = std::move(before_key);
    app::SetRedrawPath(path);
    const int status = console::run_program(show_article_body);
    return {status, backend.frames};
  }

  // Every path against the line-by-line one, which does what the rules say step by step.
  void expect_same_screens(const std::string& bytes, const std::vector<KeyWord>& keys,
                           const std::function<void(int)>& before_key = {}) {
    const ViewerRun reference = run(RedrawPath::kLineByLine, bytes, keys, before_key);
    ASSERT_GT(reference.frames.size(), 1u);
    for (std::size_t p = 0; p + 1 < kPaths.size(); ++p) {
      SCOPED_TRACE(kPathNames[p]);
      const ViewerRun got = run(kPaths[p], bytes, keys, before_key);
      EXPECT_EQ(got.status, reference.status);
      ASSERT_EQ(got.frames.size(), reference.frames.size());
      for (std::size_t f = 0; f < got.frames.size(); ++f) {
        ASSERT_EQ(got.frames[f], reference.frames[f])
            << "frame " << f << first_difference(got.frames[f], reference.frames[f]);
      }
    }
  }

  static std::string first_difference(const platform::HeadlessBackend::Frame& got,
                                      const platform::HeadlessBackend::Frame& want) {
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] != want[i]) {
        const std::size_t cell = i / 2;
        return ": first at row " + std::to_string(cell / 80 + 1) + ", column " +
               std::to_string(cell % 80 + 1);
      }
    }
    return {};
  }

  TempDirectory dir_;
};

TEST_F(RedrawPathsTest, EveryArticleGivesTheSameScreensOnEveryPath) {
  const std::vector<KeyWord> keys = key_sequence();
  for (const ArticleCase& c : article_cases()) {
    SCOPED_TRACE(c.name);
    expect_same_screens(c.bytes, keys);
  }
}

// The reference run sees the change too: a changed file must be read afresh
// on every path, from its first line.
TEST_F(RedrawPathsTest, AFileChangedBetweenKeysIsReadAfresh) {
  const std::string before = article_bytes(ArticleShape{});
  std::vector<KeyWord> keys(40, kPageDown);
  keys.insert(keys.end(), 10, kPageUp);
  keys.insert(keys.end(), 10, kUp);
  const std::filesystem::path file = "art.dat";

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"another size",
       [&] {
         dir_.write("art.dat", article_bytes(replacing({{30, "a shorter one"}})));
       }},
      {"same size, another modification time",
       [&] {
         struct stat old_status;
         ASSERT_EQ(stat("art.dat", &old_status), 0);
         dir_.write("art.dat", article_bytes(replacing({{400, body_line(401)}})));
         std::array<decltype(old_status.st_mtim), 2> times = {old_status.st_mtim,
                                                              old_status.st_mtim};
         times[1].tv_sec += 1;
         ASSERT_EQ(utimensat(AT_FDCWD, "art.dat", times.data(), 0), 0);
       }},
      {"replaced by another file",
       [&] {
         dir_.write("new.dat", article_bytes(replacing({{450, "<BOF>"}})));
         std::filesystem::rename("new.dat", file);
       }},
      {"cut short", [&] { dir_.write("art.dat", article_bytes(counted(300, ""))); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    for (int at : {25, 45}) {
      expect_same_screens(before, keys, [&](int key) {
        if (key == at) change.apply();
      });
    }
  }
}

}  // namespace
