// The end-to-end figures: the reader binary (and less, for comparison) in a
// pseudo-terminal, its screen followed by libvterm. Prints one table row per
// figure on standard output, the details on standard error.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/bench_issue.h"
#include "bench/figure_table.h"
#include "e2e/pty_terminal.h"
#include "e2e/ssh_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;
using e2e::PtyOptions;
using e2e::PtyTerminal;

constexpr int kTimedKeys = 100;  // PgDown and PgUp in turn, at depth
constexpr int kKeyRounds = 3;
constexpr int kPageStep = 17;  // the viewer's PgDown
constexpr int kWindowLines = 18;
constexpr int kLessPage = 24;  // less pages by the terminal's rows less its prompt
constexpr int kKeysPerBatch = 16;
constexpr Ms kQuiet{40};  // no output for this long: the frame is complete
constexpr Ms kFirstByteTimeout{5000};
constexpr Ms kScreenTimeout{20000};
constexpr std::chrono::seconds kIdleTime{5};
constexpr int kStartRuns = 20;
constexpr double kMedianGoalRatio = 0.8;
constexpr double kStartGoalMs = 5;
constexpr double kMemoryGoalKiB = 64;
constexpr double kBytesPerCellGoal16 = 3;
constexpr double kBytesPerCellGoal24 = 6;

struct Paths {
  fs::path vorne;
  fs::path issue;   // the generated issue
  fs::path sample;  // the sample issue
  fs::path less = "/usr/bin/less";
};
Paths g_paths;

using Environment = std::vector<std::pair<std::string, std::string>>;
const Environment kTrueColor = {
    {"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LC_ALL", "C.UTF-8"}};
// The Linux console: a terminal that has 16 colours and no more.
const Environment kSixteenColours = {{"TERM", "linux"}, {"COLORTERM", ""}, {"LC_ALL", "C.UTF-8"}};

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::unique_ptr<PtyTerminal> start(const fs::path& program, std::vector<std::string> arguments,
                                   const fs::path& directory, Environment environment) {
  PtyOptions options;
  options.program = program;
  options.arguments = std::move(arguments);
  options.working_directory = directory;
  options.environment = std::move(environment);
  return std::make_unique<PtyTerminal>(std::move(options));
}

// Reads until no byte came for kQuiet; the time of the last byte, or empty
// when none came at all within first_timeout.
std::optional<Clock::time_point> settle(PtyTerminal& terminal,
                                        Ms first_timeout = kFirstByteTimeout) {
  std::size_t seen = terminal.bytes_received();
  std::optional<Clock::time_point> last;
  Ms timeout = first_timeout;
  while (terminal.wait_until([&] { return terminal.bytes_received() != seen; }, timeout)) {
    last = Clock::now();
    seen = terminal.bytes_received();
    timeout = kQuiet;
  }
  return last;
}

void require(bool condition, const std::string& what, const PtyTerminal& terminal) {
  if (condition) return;
  std::fprintf(stderr, "pty_bench: %s\n%s\n", what.c_str(), terminal.screen_dump().c_str());
  std::exit(1);
}

void wait_for(PtyTerminal& terminal, const std::function<bool()>& done, const std::string& what) {
  require(terminal.wait_until(done, kScreenTimeout), "timed out waiting for " + what, terminal);
}

bool row_starts_with(const PtyTerminal& terminal, int row, const std::string& text) {
  return terminal.row_text(row).rfind(text, 0) == 0;
}

void key(PtyTerminal& terminal, VTermKey which, int times = 1) {
  for (int k = 0; k < times; ++k) terminal.send_key(which);
}

// From the title: the bar entry, its menu's item, into the viewer.
struct MenuPath {
  int bar_entry;  // 1-based
  int item;
};
constexpr MenuPath kLargePath = {2, 5};
constexpr MenuPath kSmallPath = {3, 4};
constexpr MenuPath kTinyPath = {2, 3};

bool viewer_shows(const PtyTerminal& terminal, int top_line) {
  return row_starts_with(terminal, 4, bench::line_label(top_line));
}

// The reader started on the issue in directory, at its title screen.
std::unique_ptr<PtyTerminal> at_title(const fs::path& directory,
                                      const Environment& environment = kTrueColor) {
  auto terminal = start(g_paths.vorne, {}, directory, environment);
  wait_for(
      *terminal, [&] { return terminal->text(2, 72, 4) == "Quit"; }, "the title");
  return terminal;
}

std::unique_ptr<PtyTerminal> open_viewer(const MenuPath& path,
                                         const Environment& environment = kTrueColor) {
  auto terminal = at_title(g_paths.issue, environment);
  key(*terminal, VTERM_KEY_RIGHT, path.bar_entry - 1);
  key(*terminal, VTERM_KEY_ENTER);
  key(*terminal, VTERM_KEY_DOWN, path.item - 1);
  key(*terminal, VTERM_KEY_ENTER);
  wait_for(
      *terminal, [&] { return viewer_shows(*terminal, 1); }, "the viewer");
  settle(*terminal);
  return terminal;
}

// PgDowns in batches, each batch waited for, until the window starts at
// line 1 + 17 * pages.
void page_down_to(PtyTerminal& terminal, int pages) {
  for (int done = 0; done < pages;) {
    const int batch = std::min(kKeysPerBatch, pages - done);
    key(terminal, VTERM_KEY_PAGEDOWN, batch);
    done += batch;
    wait_for(
        terminal, [&] { return viewer_shows(terminal, 1 + kPageStep * done); },
        "page " + std::to_string(done));
  }
  settle(terminal);
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * values.size()));
  return values[std::max<std::size_t>(rank, 1) - 1];
}

struct Latencies {
  double p50;
  double p99;
};

Latencies summary(const char* who, const std::vector<double>& samples) {
  std::vector<double> sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  std::fprintf(stderr, "  %s, key to frame, ms, slowest first:", who);
  for (auto at = sorted.rbegin(); at != sorted.rbegin() + 8; ++at) {
    std::fprintf(stderr, " %.2f", *at * 1e3);
  }
  std::fprintf(stderr, "\n");
  return {percentile(samples, 0.5), percentile(samples, 0.99)};
}

// The timed keys: PgDown first, then PgUp and PgDown in turn, so that the
// window goes one page down and back at the same depth.
VTermKey timed_key(int k) {
  return k % 2 == 1 ? VTERM_KEY_PAGEDOWN : VTERM_KEY_PAGEUP;
}
int pages_down_after(int k) {
  return k % 2;
}

// A program that pages, and how to tell that its window or page has gone a
// number of lines down from where the timed keys start.
struct Pager {
  std::unique_ptr<PtyTerminal> terminal;
  int page_lines = 0;
  std::function<bool(const PtyTerminal&, int)> shows_lines_down;
  std::vector<double> samples;

  // A key's time from its sending to the last byte of its frame, once the
  // frame shows the lines it must.
  double key_to_frame(VTermKey key, int lines_down, const std::string& what) {
    const Clock::time_point sent = Clock::now();
    terminal->send_key(key);
    const std::optional<Clock::time_point> last = settle(*terminal);
    require(last.has_value(), "no frame after " + what, *terminal);
    require(shows_lines_down(*terminal, lines_down), "lines after " + what, *terminal);
    return seconds_between(sent, *last);
  }

  void time_key(int k) {
    samples.push_back(
        key_to_frame(timed_key(k), page_lines * pages_down_after(k), "key " + std::to_string(k)));
  }

  // The bytes the terminal gets for a key.
  std::size_t bytes_for(VTermKey key, int lines_down, const std::string& what) {
    const std::size_t before = terminal->bytes_received();
    key_to_frame(key, lines_down, what);
    return terminal->bytes_received() - before;
  }
};

// The viewer a page before the last page whose window lies inside the body.
Pager viewer_at_depth(const bench::ArticlePlace& place, const MenuPath& path,
                      const Environment& environment = kTrueColor) {
  const int count = place.body_lines + 1;
  const int last_inside = (count - kWindowLines - 1) / kPageStep;
  const int depth = last_inside - 1;
  Pager viewer;
  viewer.terminal = open_viewer(path, environment);
  viewer.page_lines = kPageStep;
  viewer.shows_lines_down = [depth](const PtyTerminal& terminal, int lines) {
    return viewer_shows(terminal, 1 + kPageStep * depth + lines);
  };
  page_down_to(*viewer.terminal, depth);
  return viewer;
}

// less on the same file, started two of its pages before the article's end.
Pager less_at_depth(const bench::ArticlePlace& place) {
  const int body_start = bench::first_body_line_in_file(place) + 1;  // 1-based line in the file
  const int last_body = body_start + place.body_lines - 1;
  const int first_line = last_body - 2 * kLessPage;
  const int first_body_line = first_line - body_start + 1;
  std::string start_line = "+";
  start_line += std::to_string(first_line);
  Pager less;
  less.terminal = start(g_paths.less, {start_line, place.file}, g_paths.issue,
                        {{"TERM", "xterm-256color"},
                         {"LESS", ""},
                         {"LESSOPEN", ""},
                         {"LESSCLOSE", ""},
                         {"LESSHISTFILE", "-"}});
  less.page_lines = kLessPage;
  less.shows_lines_down = [first_body_line](const PtyTerminal& terminal, int lines) {
    return row_starts_with(terminal, 1, bench::line_label(first_body_line + lines));
  };
  PtyTerminal& terminal = *less.terminal;
  wait_for(
      terminal, [&] { return row_starts_with(terminal, 1, bench::line_label(first_body_line)); },
      "less at line " + std::to_string(first_line));
  settle(terminal);
  return less;
}

void figure_key_to_frame() {
  struct Subject {
    const char* name;
    const bench::ArticlePlace& place;
    MenuPath path;
  };
  for (const Subject& subject : {Subject{"14 MB", bench::kLargeArticle, kLargePath},
                                 Subject{"100 KB", bench::kSmallArticle, kSmallPath}}) {
    // Rounds of keys, key for key in turn, so that a slow moment of the
    // machine falls on both; the round with the middle ratio of p99s counts,
    // so that one round a burst of load hit does not decide.
    struct Round {
      Latencies viewer, less;
      double ratio() const { return viewer.p99 / less.p99; }
    };
    std::vector<Round> rounds;
    for (int round = 0; round < kKeyRounds; ++round) {
      Pager viewer_pager = viewer_at_depth(subject.place, subject.path);
      Pager less_pager = less_at_depth(subject.place);
      for (int k = 1; k <= kTimedKeys; ++k) {
        viewer_pager.time_key(k);
        less_pager.time_key(k);
      }
      rounds.push_back(
          {summary("vorne", viewer_pager.samples), summary("less", less_pager.samples)});
    }
    std::sort(rounds.begin(), rounds.end(),
              [](const Round& a, const Round& b) { return a.ratio() < b.ratio(); });
    const Round& middle = rounds[rounds.size() / 2];
    const double median_ratio = middle.viewer.p50 / middle.less.p50;
    bench::print_row(
        {"2",
         std::string("Key to frame: PgDown and PgUp in turn at the last pages, ") + subject.name +
             " article",
         "vorne p50 " + bench::milliseconds(middle.viewer.p50) + ", p99 " +
             bench::milliseconds(middle.viewer.p99) + "; less p50 " +
             bench::milliseconds(middle.less.p50) + ", p99 " +
             bench::milliseconds(middle.less.p99) + " (middle of 3 rounds of 100 keys)",
         "p50 ≤ 0.8× less, p99 ≤ less",
         "p50 " + bench::times(median_ratio) + ", p99 " + bench::times(middle.ratio()) + " of less",
         median_ratio <= kMedianGoalRatio && middle.ratio() <= 1});
  }
}

// --- Figure 3: bytes to the terminal ---------------------------------------------------------

struct ScriptKey {
  VTermKey key;
  char letter;  // instead of key when not 0
  const char* label;
};

std::vector<ScriptKey> session_script() {
  std::vector<ScriptKey> keys = {{VTERM_KEY_NONE, 'x', "unbound key at the bar"},
                                 {VTERM_KEY_RIGHT, 0, "Right to Articles"},
                                 {VTERM_KEY_ENTER, 0, "Articles menu"},
                                 {VTERM_KEY_ENTER, 0, "first article"}};
  for (int k = 0; k < 10; ++k) keys.push_back({VTERM_KEY_DOWN, 0, "Down"});
  for (int k = 0; k < 5; ++k) keys.push_back({VTERM_KEY_PAGEDOWN, 0, "PgDown"});
  keys.insert(keys.end(), {{VTERM_KEY_ESCAPE, 0, "Escape from the viewer"},
                           {VTERM_KEY_ESCAPE, 0, "Escape from the menu"},
                           {VTERM_KEY_RIGHT, 0, "Right to Pinion"},
                           {VTERM_KEY_RIGHT, 0, "Right to Art"},
                           {VTERM_KEY_ENTER, 0, "Art menu"},
                           {VTERM_KEY_UP, 0, "Up on the first item"},
                           {VTERM_KEY_ENTER, 0, "first background"},
                           {VTERM_KEY_DOWN, 0, "Down"},
                           {VTERM_KEY_ENTER, 0, "second background"},
                           {VTERM_KEY_DOWN, 0, "Down"},
                           {VTERM_KEY_ENTER, 0, "third background"},
                           {VTERM_KEY_ESCAPE, 0, "Escape from the menu"},
                           {VTERM_KEY_RIGHT, 0, "Right to Member List"},
                           {VTERM_KEY_RIGHT, 0, "Right to Quit"},
                           {VTERM_KEY_ENTER, 0, "Quit"}});
  return keys;
}

using Screen = std::vector<e2e::TerminalCell>;

Screen screen_of(const PtyTerminal& terminal) {
  Screen screen;
  for (int row = 1; row <= terminal.rows(); ++row) {
    for (int col = 1; col <= terminal.cols(); ++col) screen.push_back(terminal.cell(row, col));
  }
  return screen;
}

bool same_cell(const e2e::TerminalCell& a, const e2e::TerminalCell& b) {
  return a.ch == b.ch && a.fg_rgb == b.fg_rgb && a.bg_rgb == b.bg_rgb && a.blink == b.blink &&
         a.bold == b.bold;
}

int changed_cells(const Screen& before, const Screen& after) {
  int changed = 0;
  for (std::size_t k = 0; k < before.size(); ++k) changed += same_cell(before[k], after[k]) ? 0 : 1;
  return changed;
}

struct SessionFigures {
  std::size_t bytes = 0;
  long cells = 0;
  std::size_t repaint_bytes = 0;        // with every frame repainted in full
  std::size_t unchanged_key_bytes = 0;  // the most any key sent that changed no cell
  int unchanged_keys = 0;
};

// Runs the script; with repaint, each frame is then repainted in full (a
// size-change signal makes the reader forget what the terminal shows) and
// those bytes are counted apart.
SessionFigures run_session(const Environment& environment, bool repaint) {
  SessionFigures figures;
  auto terminal = at_title(g_paths.sample, environment);
  settle(*terminal);
  Screen shown = screen_of(*terminal);
  figures.cells += changed_cells(Screen(shown.size()), shown);
  auto repaint_frame = [&] {
    const std::size_t before = terminal->bytes_received();
    terminal->send_signal(SIGWINCH);
    settle(*terminal);
    figures.repaint_bytes += terminal->bytes_received() - before;
  };
  if (repaint) repaint_frame();
  for (const ScriptKey& step : session_script()) {
    const std::size_t before = terminal->bytes_received();
    if (step.letter != 0) {
      terminal->send_char(static_cast<char32_t>(step.letter));
    } else {
      terminal->send_key(step.key);
    }
    settle(*terminal, kQuiet * 5);
    const Screen now = screen_of(*terminal);
    const int changed = changed_cells(shown, now);
    const std::size_t sent = terminal->bytes_received() - before;
    std::fprintf(stderr, "  %-26s %6zu bytes %5d cells\n", step.label, sent, changed);
    if (changed == 0) {
      ++figures.unchanged_keys;
      figures.unchanged_key_bytes = std::max(figures.unchanged_key_bytes, sent);
    }
    figures.cells += changed;
    shown = now;
    if (repaint && changed > 0 && terminal->running()) repaint_frame();
  }
  terminal->wait_exit(kScreenTimeout);
  figures.bytes = terminal->bytes_received();
  return figures;
}

void figure_bytes() {
  struct Mode {
    const char* name;
    const Environment& environment;
    double goal;
  };
  for (const Mode& mode : {Mode{"16-colour", kSixteenColours, kBytesPerCellGoal16},
                           Mode{"24-bit colour", kTrueColor, kBytesPerCellGoal24}}) {
    std::fprintf(stderr, "session, %s:\n", mode.name);
    const SessionFigures plain = run_session(mode.environment, false);
    const SessionFigures full = run_session(mode.environment, true);
    const double per_cell = static_cast<double>(plain.bytes) / plain.cells;
    const double to_full = static_cast<double>(plain.bytes) / full.repaint_bytes;
    bench::print_row({"3", std::string("Bytes to the terminal, scripted session, ") + mode.name,
                      std::to_string(plain.bytes) + " bytes for " + std::to_string(plain.cells) +
                          " changed cells; " + std::to_string(full.repaint_bytes) +
                          " bytes repainting every frame in full (" + bench::times(to_full) +
                          "); " + std::to_string(plain.unchanged_keys) +
                          " keys that change nothing sent at most " +
                          std::to_string(plain.unchanged_key_bytes) + " bytes",
                      bench::format("≤ %.0f bytes per changed cell, 0 for no change", mode.goal),
                      bench::format("%.2f bytes per cell", per_cell),
                      per_cell <= mode.goal && plain.unchanged_key_bytes == 0});
  }
}

// --- Figure 4: idle ----------------------------------------------------------------------------

// CPU time of a process so far, in seconds: from schedstat (nanoseconds)
// where the kernel keeps it, else from stat (clock ticks).
double cpu_seconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  if (schedstat >> nanoseconds) return nanoseconds / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  double ticks = 0;
  for (int k = 1; k <= 15 && stat >> field; ++k) {
    if (k == 14 || k == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Rest {
  double wakeups_per_second;
  double cpu_percent;
};

Rest rest_of(PtyTerminal& terminal) {
  settle(terminal);
  // The first key poll after a change still waits briefly, as it always did.
  terminal.pump(kQuiet);
  const pid_t pid = terminal.pid();
  // Context switches, voluntary and not: the process's wake-ups.
  const long long switches = terminal.context_switches().value_or(0);
  const double cpu = cpu_seconds(pid);
  const Clock::time_point from = Clock::now();
  terminal.pump(std::chrono::duration_cast<Ms>(kIdleTime));
  const double elapsed = seconds_between(from, Clock::now());
  const auto woken = static_cast<double>(terminal.context_switches().value_or(0) - switches);
  return {woken / elapsed, 100 * (cpu_seconds(pid) - cpu) / elapsed};
}

// The sample issue's waiting states, from the title.
constexpr int kShortArticleItem = 2;  // Introduction menu
constexpr int kPictureItem = 6;       // Articles menu

bool shows_text(const PtyTerminal& terminal, int row, const std::string& text) {
  return terminal.row_text(row).find(text) != std::string::npos;
}

void figure_rest() {
  struct State {
    const char* name;
    std::function<std::unique_ptr<PtyTerminal>()> reach;
  };
  const State states[] = {
      {"bar", [] { return at_title(g_paths.sample); }},
      {"a menu",
       [] {
         auto terminal = at_title(g_paths.sample);
         key(*terminal, VTERM_KEY_ENTER);
         wait_for(
             *terminal, [&] { return shows_text(*terminal, 4, "Intro To Vorne"); }, "the menu");
         return terminal;
       }},
      {"the viewer", [] { return open_viewer(kSmallPath); }},
      {"a short article's end",
       [] {
         auto terminal = at_title(g_paths.sample);
         key(*terminal, VTERM_KEY_ENTER);
         key(*terminal, VTERM_KEY_DOWN, kShortArticleItem - 1);
         key(*terminal, VTERM_KEY_ENTER);
         wait_for(
             *terminal, [&] { return shows_text(*terminal, 23, "[ESC] To Exit"); }, "the viewer");
         return terminal;
       }},
      {"the picture",
       [] {
         auto terminal = at_title(g_paths.sample);
         key(*terminal, VTERM_KEY_RIGHT);
         key(*terminal, VTERM_KEY_ENTER);
         wait_for(
             *terminal, [&] { return shows_text(*terminal, 4, "History Of Quar"); }, "the menu");
         key(*terminal, VTERM_KEY_DOWN, kPictureItem - 1);
         key(*terminal, VTERM_KEY_ENTER);
         wait_for(
             *terminal, [&] { return !shows_text(*terminal, 4, "History Of Quar"); },
             "the picture");
         return terminal;
       }},
      {"the error prompt",
       [] {
         const fs::path empty = g_paths.issue / "empty";
         fs::create_directories(empty);
         auto terminal = start(g_paths.vorne, {}, empty, kTrueColor);
         wait_for(
             *terminal,
             [&] { return terminal->screen_dump().find("Hit any key") != std::string::npos; },
             "the error prompt");
         return terminal;
       }},
  };
  std::string measured;
  double most_wakeups = 0;
  double most_cpu = 0;
  for (const State& state : states) {
    auto terminal = state.reach();
    const Rest rest = rest_of(*terminal);
    std::fprintf(stderr, "at rest, %s: %.1f wake-ups/s, CPU %.3f%%\n", state.name,
                 rest.wakeups_per_second, rest.cpu_percent);
    measured += std::string(measured.empty() ? "" : ", ") + state.name +
                bench::format(" %.1f", rest.wakeups_per_second);
    most_wakeups = std::max(most_wakeups, rest.wakeups_per_second);
    most_cpu = std::max(most_cpu, rest.cpu_percent);
  }
  auto less = start(g_paths.less, {g_paths.sample / "vrnartcl.dat"}, g_paths.sample,
                    {{"TERM", "xterm-256color"}, {"LESS", ""}, {"LESSOPEN", ""}});
  wait_for(
      *less, [&] { return !less->row_text_trimmed(1).empty(); }, "less");
  const Rest less_rest = rest_of(*less);
  bench::print_row({"4", "At rest: wake-ups per second over 5 s in each waiting state, less beside",
                    measured + bench::format("; less %.1f", less_rest.wakeups_per_second) +
                        bench::format("; CPU %.3f%% at most", most_cpu),
                    "0 in each", bench::format("%.1f at most", most_wakeups), most_wakeups == 0});
}

// --- Figure 5: start-up ------------------------------------------------------------------------

double median(std::vector<double> values) {
  return percentile(std::move(values), 0.5);
}

void figure_start() {
  std::vector<double> reader, baseline;
  for (int run = 0; run < kStartRuns; ++run) {
    const Clock::time_point t0 = Clock::now();
    auto terminal = start(g_paths.vorne, {}, g_paths.sample, kTrueColor);
    terminal->wait_until([&] { return terminal->text(2, 72, 4) == "Quit"; }, kScreenTimeout);
    const std::optional<Clock::time_point> last = settle(*terminal, Ms(0));
    reader.push_back(seconds_between(t0, last.value_or(Clock::now())));
    terminal.reset();

    const Clock::time_point t1 = Clock::now();
    auto truth = start("/bin/true", {}, g_paths.sample, kTrueColor);
    truth->wait_exit(kScreenTimeout);
    baseline.push_back(seconds_between(t1, Clock::now()));
  }
  const double difference = median(reader) - median(baseline);
  bench::print_row({"5", "Start-up: process start to the first complete frame",
                    "vorne " + bench::milliseconds(median(reader)) + ", /bin/true " +
                        bench::milliseconds(median(baseline)) + " (medians of 20)",
                    "within 5 ms of /bin/true", bench::milliseconds(difference) + " more",
                    difference * 1e3 <= kStartGoalMs});
}

// --- Figure 6: memory --------------------------------------------------------------------------

// Where the resident memory is, for the details.
void log_memory_map(pid_t pid, const char* what) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::string line, mapping;
  std::fprintf(stderr, "resident memory, %s:\n", what);
  while (std::getline(smaps, line)) {
    const std::size_t dash = line.find('-');
    if (dash != std::string::npos && dash > 0 && line.find(' ') > dash &&
        std::isxdigit(static_cast<unsigned char>(line[0]))) {
      mapping = line;
    } else if (line.rfind("Rss:", 0) == 0 && std::stod(line.substr(4)) > 0) {
      std::fprintf(stderr, "  %8s KiB  %s\n", line.substr(4, line.size() - 7).c_str(),
                   mapping.c_str());
    }
  }
}

// A figure of a process's memory in KiB, as /proc's status has it under
// its name (VmHWM, VmRSS, ...); 0 when it cannot be read.
double status_kib(pid_t pid, std::string_view name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string field = std::string(name) + ':';
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size()));
  }
  return 0;
}

// Each paged to its end; the peak resident memory of the process then.
double large_article_peak() {
  auto large = open_viewer(kLargePath);
  page_down_to(*large, (bench::kLargeArticle.body_lines + 1 - kWindowLines - 1) / kPageStep);
  key(*large, VTERM_KEY_PAGEDOWN, 2);
  settle(*large);
  log_memory_map(large->pid(), "14 MB article");
  return status_kib(large->pid(), "VmHWM");
}

double tiny_article_peak() {
  auto tiny = open_viewer(kTinyPath);
  page_down_to(*tiny, (bench::kTinyArticle.body_lines + 1 - kWindowLines - 1) / kPageStep);
  key(*tiny, VTERM_KEY_PAGEDOWN, 2);
  settle(*tiny);
  log_memory_map(tiny->pid(), "1 KB article");
  return status_kib(tiny->pid(), "VmHWM");
}

// The shared libraries' pages the kernel maps in with each one touched vary
// from run to run by tens of KiB: each figure is the least of a few runs.
constexpr int kMemoryRuns = 3;

void figure_memory() {
  double large_kib = 0;
  double tiny_kib = 0;
  for (int run = 0; run < kMemoryRuns; ++run) {
    const double large = large_article_peak();
    const double tiny = tiny_article_peak();
    std::fprintf(stderr, "peak resident: %.0f KiB vs %.0f KiB\n", large, tiny);
    large_kib = run == 0 ? large : std::min(large_kib, large);
    tiny_kib = run == 0 ? tiny : std::min(tiny_kib, tiny);
  }
  const double more = large_kib - tiny_kib;
  bench::print_row({"6", "Memory: peak resident, 14 MB article to its end vs the 1 KB one",
                    bench::format("%.0f KiB", large_kib) + bench::format(" vs %.0f KiB", tiny_kib) +
                        " (least of 3 runs each)",
                    "≤ 64 KiB more", bench::format("%.0f KiB more", more), more <= kMemoryGoalKiB});
}

// --- Figure 11: bytes of one key at depth, beside less ------------------------------------

constexpr std::size_t kLineGoalBytes = 250;
constexpr double kPageGoalRatio = 1.2;

// The bytes of Down, Up, PgDown and PgUp in turn, each key back where the one
// before it started.
struct KeyBytes {
  std::size_t down, up, page_down, page_up;
};

KeyBytes bytes_of_keys(Pager& pager) {
  KeyBytes bytes{};
  bytes.down = pager.bytes_for(VTERM_KEY_DOWN, 1, "Down");
  bytes.up = pager.bytes_for(VTERM_KEY_UP, 0, "Up");
  bytes.page_down = pager.bytes_for(VTERM_KEY_PAGEDOWN, pager.page_lines, "PgDown");
  bytes.page_up = pager.bytes_for(VTERM_KEY_PAGEUP, 0, "PgUp");
  return bytes;
}

std::string key_bytes_text(const KeyBytes& bytes) {
  return "Down " + std::to_string(bytes.down) + ", Up " + std::to_string(bytes.up) + ", PgDown " +
         std::to_string(bytes.page_down) + ", PgUp " + std::to_string(bytes.page_up);
}

void figure_key_bytes() {
  struct Mode {
    const char* name;
    const Environment& environment;
  };
  Pager less = less_at_depth(bench::kSmallArticle);
  const KeyBytes by_less = bytes_of_keys(less);
  for (const Mode& mode : {Mode{"16-colour", kSixteenColours}, Mode{"24-bit colour", kTrueColor}}) {
    Pager viewer = viewer_at_depth(bench::kSmallArticle, kSmallPath, mode.environment);
    const KeyBytes by_viewer = bytes_of_keys(viewer);
    const double page_ratio =
        static_cast<double>(by_viewer.page_down) / static_cast<double>(by_less.page_down);
    const std::size_t line = std::max(by_viewer.down, by_viewer.up);
    bench::print_row(
        {"11",
         std::string("Bytes for one key in the viewer at depth, 100 KB article, ") + mode.name,
         "vorne " + key_bytes_text(by_viewer) + "; less " + key_bytes_text(by_less),
         "Down and Up ≤ " + std::to_string(kLineGoalBytes) + " bytes, PgDown ≤ " +
             bench::times(kPageGoalRatio) + " less",
         "line " + std::to_string(line) + " bytes, PgDown " + bench::times(page_ratio) + " less",
         line <= kLineGoalBytes && page_ratio <= kPageGoalRatio});
  }
}

// --- Figure 12: key to frame over a slow link ------------------------------------------------

constexpr int kSlowLinkKeys = 6;  // each of the two keys and the one back, in turn
// Beyond the bytes of a line on the link, what a line down may take.
constexpr double kLineSlackSeconds = 0.01;

// The median time of Down (or PgDown) over the link, each followed by Up (or
// PgUp) so that the window stays at its depth.
double slow_key_median(Pager& pager, VTermKey forth, VTermKey back, int lines) {
  std::vector<double> times;
  for (int k = 0; k < kSlowLinkKeys; ++k) {
    times.push_back(pager.key_to_frame(forth, lines, "a key over the link"));
    pager.key_to_frame(back, 0, "a key back over the link");
  }
  return median(times);
}

void figure_slow_link() {
  for (const int bits_per_second : {9600, 115200}) {
    Pager viewer = viewer_at_depth(bench::kSmallArticle, kSmallPath, kTrueColor);
    Pager less = less_at_depth(bench::kSmallArticle);
    viewer.terminal->set_link_bits_per_second(bits_per_second);
    less.terminal->set_link_bits_per_second(bits_per_second);
    const double down = slow_key_median(viewer, VTERM_KEY_DOWN, VTERM_KEY_UP, 1);
    const double page = slow_key_median(viewer, VTERM_KEY_PAGEDOWN, VTERM_KEY_PAGEUP, kPageStep);
    const double less_down = slow_key_median(less, VTERM_KEY_DOWN, VTERM_KEY_UP, 1);
    const double less_page = slow_key_median(less, VTERM_KEY_PAGEDOWN, VTERM_KEY_PAGEUP, kLessPage);
    const double line_goal =
        static_cast<double>(kLineGoalBytes) * 10 / bits_per_second + kLineSlackSeconds;
    const double page_ratio = page / less_page;
    bench::print_row(
        {"12",
         "Key to frame over a link of " + std::to_string(bits_per_second) +
             " bit/s: Down and PgDown at depth, 100 KB article, 24-bit colour",
         "vorne Down " + bench::milliseconds(down) + ", PgDown " + bench::milliseconds(page) +
             "; less Down " + bench::milliseconds(less_down) + ", PgDown " +
             bench::milliseconds(less_page) + " (medians of " + std::to_string(kSlowLinkKeys) + ")",
         "Down ≤ " + bench::milliseconds(line_goal) + " (" + std::to_string(kLineGoalBytes) +
             " bytes), PgDown ≤ " + bench::times(kPageGoalRatio) + " less",
         "Down " + bench::milliseconds(down) + ", PgDown " + bench::times(page_ratio) + " less",
         down <= line_goal && page_ratio <= kPageGoalRatio});
  }
}

// --- Figure 13: readers served over SSH ------------------------------------------------------

constexpr int kSshReaders = 100;
constexpr double kSshMemoryGoalKiB = 4 * 1024;
constexpr double kSshTitleGoalSeconds = 0.1;
constexpr auto kSshDropTimeout = std::chrono::seconds(10);
constexpr Ms kSweepPause{1};

// Context switches of a process so far, voluntary and not.
long long switches_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long long switches = 0;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      switches += std::stoll(line.substr(line.find(':') + 1));
    }
  }
  return switches;
}

#ifdef VORNE_SSHD
bool shows_title(PtyTerminal& terminal) {
  return terminal.text(2, 72, 4) == "Quit";
}

// Reads what every client has for it now, and returns at once.
void sweep(std::vector<std::unique_ptr<PtyTerminal>>& clients) {
  for (auto& client : clients) client->wait_until([] { return false; }, Ms(0));
}

// Logs every client in at once; each one's time from its start to done().
std::vector<double> log_in_all(const e2e::SshServer& server,
                               std::vector<std::unique_ptr<PtyTerminal>>& clients,
                               const std::function<bool(PtyTerminal&)>& done) {
  std::vector<Clock::time_point> started;
  std::vector<double> times(kSshReaders, -1);
  for (int k = 0; k < kSshReaders; ++k) {
    started.push_back(Clock::now());
    clients.push_back(std::make_unique<PtyTerminal>(server.client(kTrueColor)));
  }
  for (int waiting = kSshReaders; waiting > 0;) {
    for (int k = 0; k < kSshReaders; ++k) {
      if (times[k] >= 0) continue;
      if (clients[k]->wait_until([&] { return done(*clients[k]); }, Ms(0))) {
        times[k] = seconds_between(started[k], Clock::now());
        --waiting;
      }
    }
    if (Clock::now() - started.back() > kScreenTimeout) {
      std::fprintf(stderr, "pty_bench: %d logins over SSH did not get there\n%s\n", waiting,
                   server.log().c_str());
      std::exit(1);
    }
    std::this_thread::sleep_for(kSweepPause);
  }
  return times;
}

void figure_ssh() {
  e2e::SshServer server({VORNE_SSHD, VORNE_SSH, VORNE_SSH_KEYGEN},
                        "'" + g_paths.vorne.string() + "' '" + g_paths.sample.string() + "'");
  // A login that runs nothing, as many at once: what sshd itself takes.
  std::vector<double> bare_login;
  {
    const e2e::SshServer bare({VORNE_SSHD, VORNE_SSH, VORNE_SSH_KEYGEN}, "/bin/true");
    std::vector<std::unique_ptr<PtyTerminal>> clients;
    bare_login = log_in_all(bare, clients, [](PtyTerminal& client) { return !client.running(); });
  }
  std::vector<std::unique_ptr<PtyTerminal>> clients;
  const std::vector<double> to_title = log_in_all(server, clients, shows_title);
  for (const Clock::time_point until = Clock::now() + kQuiet * 5; Clock::now() < until;) {
    sweep(clients);
    std::this_thread::sleep_for(kSweepPause);
  }
  const std::vector<pid_t> readers = server.processes_of(g_paths.vorne);
  if (static_cast<int>(readers.size()) != kSshReaders) {
    std::fprintf(stderr, "pty_bench: %zu readers below sshd, not %d\n", readers.size(),
                 kSshReaders);
    std::exit(1);
  }
  std::vector<double> memory;
  long long switches = 0;
  double cpu = 0;
  for (pid_t pid : readers) {
    memory.push_back(status_kib(pid, "VmRSS"));
    switches -= switches_of(pid);
    cpu -= cpu_seconds(pid);
  }
  const Clock::time_point rest_from = Clock::now();
  while (Clock::now() - rest_from < kIdleTime) {
    sweep(clients);
    std::this_thread::sleep_for(kQuiet);
  }
  const double rest = seconds_between(rest_from, Clock::now());
  for (pid_t pid : readers) {
    switches += switches_of(pid);
    cpu += cpu_seconds(pid);
  }
  // The connections drop: every client killed at once.
  for (auto& client : clients) client->send_signal(SIGKILL);
  const Clock::time_point dropped = Clock::now();
  std::size_t left = server.processes_of(g_paths.vorne).size();
  while (left > 0 && Clock::now() - dropped < kSshDropTimeout) {
    std::this_thread::sleep_for(kSweepPause * 10);
    left = server.processes_of(g_paths.vorne).size();
  }
  const double gone_after = seconds_between(dropped, Clock::now());
  const double memory_median = median(memory);
  const double title_max = *std::max_element(to_title.begin(), to_title.end());
  const double title_more = median(to_title) - median(bare_login);
  const double wakeups = static_cast<double>(switches) / rest;
  std::fprintf(stderr, "over SSH: %d readers, resident %.0f-%.0f KiB\n", kSshReaders,
               *std::min_element(memory.begin(), memory.end()),
               *std::max_element(memory.begin(), memory.end()));
  bench::print_row(
      {"13",
       "Serving over SSH: " + std::to_string(kSshReaders) +
           " readers logged in at once through one sshd on 127.0.0.1, then every client killed",
       bench::format("resident memory each: median %.2f MiB", memory_median / 1024) +
           bench::format(", most %.2f MiB",
                         *std::max_element(memory.begin(), memory.end()) / 1024) +
           "; time to the title: median " + bench::milliseconds(median(to_title)) + ", most " +
           bench::milliseconds(title_max) +
           " (a login running /bin/true, as many at once: median " +
           bench::milliseconds(median(bare_login)) + ", most " +
           bench::milliseconds(*std::max_element(bare_login.begin(), bare_login.end())) + ")" +
           bench::format("; at rest %.1f wake-ups/s", wakeups) +
           bench::format(" and %.3f%% CPU", std::max(0.0, 100 * cpu / rest)) +
           " for all of them together; " + std::to_string(left) + " readers left after the drop" +
           (left == 0 ? " (the last gone in " + bench::milliseconds(gone_after) + ")" : ""),
       bench::format("≤ %.0f MiB each, ", kSshMemoryGoalKiB / 1024) +
           bench::format("title within %.0f ms of the bare login (medians), ",
                         kSshTitleGoalSeconds * 1e3) +
           "0 wake-ups at rest, none left",
       bench::format("%.2f MiB, title ", memory_median / 1024) + bench::milliseconds(title_more) +
           " more" + bench::format(", %.1f wake-ups/s, ", wakeups) + std::to_string(left) + " left",
       memory_median <= kSshMemoryGoalKiB && title_more <= kSshTitleGoalSeconds && switches == 0 &&
           left == 0});
}
#else
void figure_ssh() {
  bench::print_row({"13",
                    "Serving over SSH: no sshd when this was built (install openssh-server and "
                    "openssh-client)",
                    "-", "-", "-", false});
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> only;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    auto value = [&] { return k + 1 < argc ? fs::path(argv[++k]) : fs::path(); };
    if (arg == "--vorne") {
      g_paths.vorne = fs::absolute(value());
    } else if (arg == "--issue") {
      g_paths.issue = fs::absolute(value());
    } else if (arg == "--sample") {
      g_paths.sample = fs::absolute(value());
    } else if (arg == "--less") {
      g_paths.less = value();
    } else {
      only.push_back(arg);
    }
  }
  if (g_paths.vorne.empty() || g_paths.issue.empty() || g_paths.sample.empty()) {
    std::fprintf(stderr,
                 "usage: vorne_pty_bench --vorne BINARY --issue DIR --sample DIR [--less PATH] "
                 "[figure numbers]\n");
    return 2;
  }
  std::string reason;
  if (!PtyTerminal::available(&reason)) {
    std::fprintf(stderr, "pty_bench: no pseudo-terminals here: %s\n", reason.c_str());
    return 1;
  }
  bench::write_issue(g_paths.issue, g_paths.sample);
  auto wanted = [&](const char* figure) {
    return only.empty() || std::find(only.begin(), only.end(), figure) != only.end();
  };
  if (wanted("2")) {
    if (fs::exists(g_paths.less)) {
      figure_key_to_frame();
    } else {
      bench::print_row({"2",
                        "Key to frame: no less at " + g_paths.less.string() +
                            " to compare with (install the package less)",
                        "-", "p99 ≤ less", "-", false});
    }
  }
  if (wanted("3")) figure_bytes();
  if (wanted("4")) figure_rest();
  if (wanted("5")) figure_start();
  if (wanted("6")) figure_memory();
  if (wanted("11")) figure_key_bytes();
  if (wanted("12")) figure_slow_link();
  if (wanted("13")) figure_ssh();
  return 0;
}
