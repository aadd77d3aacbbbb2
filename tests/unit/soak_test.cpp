// 100,000 random keys through the whole reader, headless, over every screen:
// the memory in use and the open files must stay as they were, run after run.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "platform/video.h"
#include "reader_run.h"
#include "temp_directory.h"
#include "test_issue.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORNE_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNE_SOAK_ASAN 1
#endif
#endif
#ifdef VORNE_SOAK_ASAN
// The sanitizer's own count: its allocator is not the one mallinfo2 reports on.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace reader_run;

constexpr std::size_t kTotalKeys = 100'000;
constexpr std::size_t kKeysPerRun = 2'000;
// Runs before the memory in use is taken as the level it must keep.
constexpr std::size_t kWarmUpRuns = 3;
constexpr std::size_t kMemorySlackBytes = 64 * 1024;
constexpr int kArticleBodyLines = 40;
constexpr std::uint32_t kSeed = 20241022;

// Enter and Esc come often enough to go in and out of every screen.
constexpr std::array<KeyWord, 12> kKeys = {kUp,       kDown,    kLeft,   kRight,
                                           kPageUp,   kEnter,   kEnter,  kEscape,
                                           kPageDown, kNothing, kEscape, make_key_word('a', 0x1E)};

std::size_t memory_in_use() {
#ifdef VORNE_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::size_t open_files() {
  const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

std::string long_articles(const std::string& tag, int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    lines.insert(lines.end(), {"Begin" + std::to_string(n), tag, "author",
                               std::to_string(kArticleBodyLines + 1), "--"});
    for (int k = 1; k <= kArticleBodyLines; ++k)
      lines.push_back(tag + " line " + std::to_string(k));
    lines.push_back("<EOF>");
  }
  return crlf_lines(lines);
}

std::map<std::string, std::string> file_contents(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
  }
  return files;
}

enum Screen { kBar, kMenu, kViewer, kPicture, kOtherBackground, kBanner, kScreenCount };
const char* const kScreenNames[] = {"bar",   "menu", "viewer", "picture", "other background",
                                    "banner"};

std::string frame_row(const platform::HeadlessBackend::Frame& frame, int row) {
  std::string text;
  for (int column = 1; column <= platform::kWideColumns; ++column) {
    text += static_cast<char>(frame[platform::cell_offset(row, column)]);
  }
  return text;
}

// Which screens a frame shows, by what only they put on it.
void note_screens(const platform::HeadlessBackend::Frame& frame,
                  std::array<bool, kScreenCount>* seen) {
  const std::string title_row = frame_row(frame, 2);
  const std::string last_row = frame_row(frame, platform::kRows);
  if (title_row.find("Introduction") != std::string::npos &&
      title_row.find("Member List") != std::string::npos) {
    (*seen)[kBar] = true;
  }
  for (const char* box_title : {"   Introduction   ", "      Articles      ", "      Pinion      ",
                                "       Art        ", "   Member List    "}) {
    if (title_row.find(box_title) != std::string::npos) (*seen)[kMenu] = true;
  }
  if (frame_row(frame, 23).find("To Scroll") != std::string::npos) (*seen)[kViewer] = true;
  if (last_row == std::string(platform::kWideColumns, 'T')) (*seen)[kPicture] = true;
  if (last_row == std::string(platform::kWideColumns, '2') ||
      last_row == std::string(platform::kWideColumns, '3')) {
    (*seen)[kOtherBackground] = true;
  }
  if (frame_row(frame, 1).starts_with("Thanks for reading")) (*seen)[kBanner] = true;
}

TEST(SoakTest, RandomKeysOverEveryScreenKeepMemoryAndOpenFilesFlat) {
  const TempDirectory dir;
  test_issue::write(dir);
  dir.write("vrnintro.dat", long_articles("intro", 6));
  dir.write("vrnartcl.dat", long_articles("artcl", 5));
  dir.write("vrn604sc.dat", long_articles("604sc", 1));
  dir.write("Vornepin.dat", long_articles("pin", 4));
  dir.write("vornemem.dat", long_articles("mem", 2));
  const std::map<std::string, std::string> files_before = file_contents(dir.path());

  std::mt19937 random(kSeed);
  std::uniform_int_distribution<std::size_t> pick(0, kKeys.size() - 1);
  std::array<bool, kScreenCount> seen{};
  std::size_t typed = 0;
  std::size_t memory_level = 0;
  std::size_t files_level = 0;
  std::size_t runs = 0;
  for (std::size_t run_number = 0; typed < kTotalKeys; ++run_number) {
    ++runs;
    std::vector<KeyWord> keys(std::min(kKeysPerRun, kTotalKeys - typed));
    for (KeyWord& key : keys) key = kKeys[pick(random)];
    const Outcome outcome = run_issue(keys);
    ASSERT_TRUE(outcome.status == 0 || outcome.status == platform::kHangUpExitStatus)
        << "run " << run_number << " ended with " << outcome.status;
    typed += keys.size() - outcome.backend->typed.size();
    for (const auto& frame : outcome.backend->frames) note_screens(frame, &seen);

    // A fresh back end lets the last run's frames go before the count.
    fresh_run();
    if (run_number + 1 == kWarmUpRuns) {
      memory_level = memory_in_use();
      files_level = open_files();
    } else if (run_number + 1 > kWarmUpRuns) {
      ASSERT_LE(memory_in_use(), memory_level + kMemorySlackBytes)
          << "after run " << run_number << " and " << typed << " keys";
      ASSERT_EQ(open_files(), files_level) << "after run " << run_number;
    }
  }
  testing::Test::RecordProperty("runs", static_cast<int>(runs));
  testing::Test::RecordProperty("memory_after_warm_up", std::to_string(memory_level));
  testing::Test::RecordProperty("memory_at_the_end", std::to_string(memory_in_use()));
  testing::Test::RecordProperty("open_files", static_cast<int>(files_level));
  for (int screen = 0; screen < kScreenCount; ++screen) {
    EXPECT_TRUE(seen[screen]) << "the keys never reached the " << kScreenNames[screen];
  }
  EXPECT_EQ(file_contents(dir.path()), files_before);
}

}  // namespace
