// The in-process figure: one redraw of the viewer's window at the end of the
// 14 MB article, a full reread, against the floor of reading the same file
// in 1 MiB blocks and counting its CR bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/reader_state.h"
#include "app/show_article.h"
#include "bench/bench_issue.h"
#include "bench/figure_table.h"
#include "console/program.h"
#include "content/article_reader.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc_keyboard.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFloorBlock = std::size_t{1} << 20;
constexpr platform::KeyWord kPageDown =
    platform::make_key_word(platform::kEnhancedPrefix, platform::scan::kPageDown);
constexpr platform::KeyWord kPageUp =
    platform::make_key_word(platform::kEnhancedPrefix, platform::scan::kPageUp);
constexpr float kPageStep = 17;
constexpr double kRereadGoal = 2.0;

fs::path g_issue;

// Reads the file as the floor does; the CR count keeps the scan from being dropped.
std::size_t count_carriage_returns(const fs::path& path) {
  static std::vector<char> block(kFloorBlock);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::size_t count = 0;
  for (;;) {
    const ssize_t got = read(fd, block.data(), block.size());
    if (got <= 0) break;
    const char* at = block.data();
    const char* end = at + got;
    while ((at = static_cast<const char*>(std::memchr(at, '\r', end - at))) != nullptr) {
      ++count;
      ++at;
    }
  }
  close(fd);
  return count;
}

// The viewer on the large article with its window this many pages before
// the last; the keys follow.
int g_pages_before_the_last = 1;

void show_near_the_end() {
  app::ReaderState& reader = app::reader_state();
  reader = app::ReaderState{};
  reader.end_sentinel = content::kEndSentinel;
  reader.begin_sentinel = content::kBeginSentinel;
  reader.article_file = bench::kLargeArticle.file;
  reader.article_marker = bench::kLargeArticle.marker;
  const float count = bench::kLargeArticle.body_lines + 1;
  reader.window_top = count - 18 - kPageStep * static_cast<float>(g_pages_before_the_last);
  reader.window_bottom = reader.window_top + kPageStep;
  app::ShowArticle();
}

void run_viewer(std::vector<platform::KeyWord> keys, int pages_before_the_last = 1) {
  platform::HeadlessBackend& backend = platform::install_headless_backend();
  backend.typed.assign(keys.begin(), keys.end());
  g_pages_before_the_last = pages_before_the_last;
  console::run_program(show_near_the_end);
}

void BM_Floor(benchmark::State& state) {
  const fs::path file = g_issue / bench::kLargeArticle.file;
  for (auto _ : state) benchmark::DoNotOptimize(count_carriage_returns(file));
}

void BM_RedrawLastPage(benchmark::State& state) {
  app::SetRedrawPath(app::RedrawPath::kFromFirstLine);
  for (auto _ : state) run_viewer({kPageDown});
  app::SetRedrawPath(app::RedrawPath::kFromKeptPlace);
}

// The same call without the key: what the first one spends besides the redraw.
void BM_OpenWithoutKey(benchmark::State& state) {
  for (auto _ : state) run_viewer({platform::HeadlessBackend::kNothingTyped});
}

// Sixty more keys after a first PgDown that reads from the first line:
// (this - RedrawLastPage) / 60 is what a key costs with the kept places.
constexpr int kKeptPlaceKeys = 60;
void BM_KeptPlacePageDowns(benchmark::State& state) {
  const std::vector<platform::KeyWord> keys(kKeptPlaceKeys + 1, kPageDown);
  for (auto _ : state) run_viewer(keys, kKeptPlaceKeys + 1);
}
void BM_KeptPlacePageUps(benchmark::State& state) {
  std::vector<platform::KeyWord> keys(kKeptPlaceKeys + 1, kPageUp);
  keys.front() = kPageDown;
  for (auto _ : state) run_viewer(keys);
}

// Medians of a few repetitions: the machine's other work moves single runs.
constexpr int kRepetitions = 7;
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RedrawLastPage)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_OpenWithoutKey)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_KeptPlacePageDowns)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_KeptPlacePageUps)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Keeps the median real time per iteration of each benchmark by name.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;  // ms → s
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  // Our own options first: --issue DIR (where to generate), --sample DIR.
  std::vector<char*> rest;
  fs::path sample = "issue";
  g_issue = fs::temp_directory_path() / "vorne-bench-issue";
  for (int k = 0; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--issue" && k + 1 < argc) {
      g_issue = argv[++k];
    } else if (arg == "--sample" && k + 1 < argc) {
      sample = argv[++k];
    } else {
      rest.push_back(argv[k]);
    }
  }
  bench::write_issue(g_issue, sample);
  fs::current_path(g_issue);
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  Collector collector;
  // The report goes to standard error; the figure rows alone to standard output.
  collector.SetOutputStream(&std::cerr);
  collector.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&collector);
  const double floor = collector.seconds("BM_Floor");
  // The viewer's call with the PgDown, less the same call without it.
  const double redraw =
      collector.seconds("BM_RedrawLastPage") - collector.seconds("BM_OpenWithoutKey");
  bench::print_row({"1", "Rereading: one RedrawWindow of the last page, 14 MB article",
                    bench::milliseconds(redraw) + " vs floor " + bench::milliseconds(floor),
                    "≤ 2× floor", bench::times(redraw / floor), redraw <= kRereadGoal * floor});
  for (const char* name : {"BM_KeptPlacePageDowns", "BM_KeptPlacePageUps"}) {
    const double per_key =
        (collector.seconds(name) - collector.seconds("BM_RedrawLastPage")) / kKeptPlaceKeys;
    std::fprintf(stderr, "%s: %.1f µs a key\n", name, per_key * 1e6);
  }
  benchmark::Shutdown();
  return 0;
}
