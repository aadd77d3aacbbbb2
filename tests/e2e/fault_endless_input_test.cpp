// The reader binary with an article that never ends a line: a device of
// endless NULs, a sparse file of gigabytes, a count line of megabytes. Each
// must end soon with the error of the length limit, without the memory
// growing with what it read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "case_names.h"
#include "e2e/reader_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using namespace reader_session;

constexpr int kIllegalFunctionCall = 5;
constexpr std::string_view kIllegalFunctionCallMessage = "Illegal function call";

constexpr std::uintmax_t kGibibyte = std::uintmax_t{1} << 30;
constexpr std::uintmax_t kSparseBytes = 4 * kGibibyte;
constexpr std::size_t kCountDigits = std::size_t{64} << 20;
// Well above what the reader needs for the sample issue, also in a
// sanitizer build (about 26 MiB there); well below one copy of the count line.
constexpr long kMostResidentKibibytes = 40 * 1024;
// A line's worth of bytes is microseconds; reading gigabytes is seconds.
constexpr auto kMostProcessorTime = 1s;

const std::string kHeaderUpToTheCount = "Begin1\r\nIntro To Vorne\r\nZendar\r\n";

// Bytes, then a hole up to the size: NULs that take no room on the disk.
void write_sparse(const fs::path& path, std::string_view bytes, std::uintmax_t size) {
  write_file(path, bytes);
  fs::resize_file(path, size);
}

struct EndlessCase {
  const char* name;
  std::function<void(const fs::path&)> make_article;
};

const EndlessCase kCases[] = {
    {"EndlessNuls", [](const fs::path& article) { fs::create_symlink("/dev/zero", article); }},
    {"SparseFile", [](const fs::path& article) { write_sparse(article, "", kSparseBytes); }},
    {"SparseCountLine",
     [](const fs::path& article) { write_sparse(article, kHeaderUpToTheCount, kSparseBytes); }},
    {"HugeCountLine",
     [](const fs::path& article) {
       write_file(article, kHeaderUpToTheCount + std::string(kCountDigits, '1') +
                               "\r\n--\r\nbody\r\n<EOF>\r\n");
     }},
};

// The peak resident memory of a running process, from the kernel's account.
std::optional<long> peak_resident_kibibytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string field; status >> field;) {
    if (field == "VmHWM:") {
      long kibibytes = 0;
      if (status >> kibibytes) return kibibytes;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

class EndlessInputTest : public ReaderSession, public testing::WithParamInterface<EndlessCase> {
 protected:
  void SetUp() override {
    ReaderSession::SetUp();
    if (IsSkipped()) return;
    const fs::path article = issue_.path() / kIntroArticleFile;
    fs::remove(article);
    GetParam().make_article(article);
    start();
  }
};

TEST_P(EndlessInputTest, EndsSoonWithTheLengthLimitsError) {
  ASSERT_TRUE(shows_bar());
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_introduction_menu("Introduction menu"));
  ASSERT_TRUE(terminal_->send_key(VTERM_KEY_ENTER));
  ASSERT_TRUE(shows_report(kIllegalFunctionCallMessage));

  const std::optional<std::chrono::microseconds> spent = terminal_->cpu_time();
  ASSERT_TRUE(spent.has_value());
  EXPECT_LT(*spent, kMostProcessorTime);
  const std::optional<long> peak = peak_resident_kibibytes(terminal_->pid());
  ASSERT_TRUE(peak.has_value());
  EXPECT_LT(*peak, kMostResidentKibibytes);

  expect_key_ends_with(kIllegalFunctionCall);
  expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(Articles, EndlessInputTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EndlessCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
