// The waits of the key polls: the first poll without a key after anything was
// done waits briefly, as the program always did; a poll without a key that
// follows one with nothing done between them waits until input comes. In
// every state where the reader waits for keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "case_names.h"
#include "platform/backend.h"
#include "reader_run.h"
#include "temp_directory.h"
#include "test_issue.h"

namespace {

using namespace reader_run;

constexpr std::optional<int> kBrief = 15;
constexpr std::optional<int> kUntil = platform::kUntilInput;

// The Introduction's first article longer than the viewer's window, its
// second one shorter.
std::string introduction_articles() {
  std::vector<std::string> lines = {"Begin1", "long", "author", "41", "--"};
  for (int n = 1; n <= 40; ++n) lines.push_back("line " + std::to_string(n));
  lines.insert(lines.end(),
               {"<EOF>", "Begin2", "short", "author", "3", "--", "one", "two", "<EOF>"});
  return crlf_lines(lines);
}

struct WaitingState {
  const char* name;
  std::vector<KeyWord> keys;  // from the start to the state
  bool title_missing = false;
};

const WaitingState kStates[] = {
    {"Bar", {}},
    {"Menu", {kEnter}},
    {"Viewer", {kEnter, kEnter}},
    // A poll without a key is what ends the short article's first page.
    {"ShortArticleEnd", {kEnter, kDown, kEnter, kNothing}},
    {"Picture", {kRight, kEnter, kDown, kDown, kDown, kDown, kDown, kEnter}},
    {"ErrorPrompt", {}, true},
};

class RestWaitTest : public ::testing::TestWithParam<WaitingState> {
 protected:
  void SetUp() override {
    test_issue::write(dir_);
    dir_.write("vrnintro.dat", introduction_articles());
    if (GetParam().title_missing) std::filesystem::remove(dir_.path() / "vorne1.dat");
  }
  TempDirectory dir_;
};

TEST_P(RestWaitTest, TheSecondPollWithoutAKeyWaitsUntilInput) {
  std::vector<KeyWord> keys = GetParam().keys;
  keys.insert(keys.end(), {kNothing, kNothing});
  const Outcome o = run_issue(keys);
  const std::vector<std::optional<int>>& waits = o.backend->waits;
  ASSERT_GE(waits.size(), 3u);
  // The two polls that found nothing, and the one the run ends in.
  EXPECT_EQ(waits[waits.size() - 3], kBrief);
  EXPECT_EQ(waits[waits.size() - 2], kUntil);
  EXPECT_EQ(waits[waits.size() - 1], kUntil);
}

INSTANTIATE_TEST_SUITE_P(EveryWaitingState, RestWaitTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

class KeyPollWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { test_issue::write(dir_); }
  TempDirectory dir_;
};

// A key that changes nothing leaves the program at rest; one that redraws
// makes the next poll without a key a brief one again.
TEST_F(KeyPollWaitTest, OnlyAKeyThatDidSomethingEndsTheRest) {
  const Outcome o =
      run_issue({kNothing, kNothing, letter('x'), kNothing, kRight, kNothing, kNothing});
  const std::vector<std::optional<int>> expected = {kBrief, kUntil, kUntil, kUntil,
                                                    kUntil, kBrief, kUntil, kUntil};
  EXPECT_EQ(o.backend->waits, expected);
}

}  // namespace
