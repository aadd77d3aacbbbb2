#include "platform/terminal/terminal_queries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "case_names.h"

namespace {

using platform::TerminalQueries;

constexpr std::int64_t kAsked = 1000;

TEST(TerminalQueries, TheQuestionsGoInOneWriteClosedByTheAttributes) {
  TerminalQueries with_probe;
  // Autowrap's mode, the probe glyph (▄) on row 2 and the cursor's place after it, the attributes.
  EXPECT_EQ(with_probe.ask(true, kAsked), "\x1b[?7$p\x1b[2;1H\u2584\x1b[6n\x1b[c");
  TerminalQueries without_probe;
  EXPECT_EQ(without_probe.ask(false, kAsked), "\x1b[?7$p\x1b[c");
  EXPECT_TRUE(with_probe.waiting());
  EXPECT_EQ(with_probe.milliseconds_until_deadline(kAsked), platform::kAnswerDeadlineMilliseconds);
  EXPECT_EQ(with_probe.milliseconds_until_deadline(kAsked + 10'000), 0);
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> reads;  // each as one read of the terminal
  std::string keys;                // what goes on to the keys, all reads together
  std::optional<bool> wide;
  std::optional<bool> autowrap;
  bool still_waiting = false;
};

class TerminalAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(TerminalAnswers, AreTakenOutOfTheKeys) {
  const AnswerCase& c = GetParam();
  TerminalQueries queries;
  queries.ask(true, kAsked);
  std::string keys;
  for (const std::string& read : c.reads) keys += queries.take_answers(read);
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(queries.answers().wide_ambiguous_glyphs, c.wide);
  EXPECT_EQ(queries.answers().autowrap_was_on, c.autowrap);
  EXPECT_EQ(queries.waiting(), c.still_waiting);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalAnswers,
    ::testing::Values(
        AnswerCase{"NarrowTerminal", {"\x1b[?7;1$y\x1b[2;2R\x1b[?62;22c"}, "", false, true},
        AnswerCase{"WideTerminal", {"\x1b[?7;2$y\x1b[2;3R\x1b[?1;2c"}, "", true, false},
        AnswerCase{"AutowrapPermanentlySet", {"\x1b[?7;3$y\x1b[?6c"}, "", std::nullopt, true},
        AnswerCase{"AutowrapPermanentlyReset", {"\x1b[?7;4$y\x1b[?6c"}, "", std::nullopt, false},
        AnswerCase{"ModeNotKnown", {"\x1b[?7;0$y\x1b[2;2R\x1b[?6c"}, "", false, std::nullopt},
        AnswerCase{"OnlyTheAttributes", {"\x1b[?1;2c"}, "", std::nullopt, std::nullopt},
        // Keys typed while the answers come go on, in order.
        AnswerCase{"KeysAroundTheAnswers",
                   {"x\x1b[A\x1b[?7;1$y", "y\x1b[2;2Rz", "\x1b[?1;2c\x1b[B"},
                   "x\x1b[Ayz\x1b[B",
                   false,
                   true},
        AnswerCase{"AnswersCutAnywhere",
                   {"\x1b", "[?7;", "1$", "y\x1b[2;", "2R\x1b[?6", "2c"},
                   "",
                   false,
                   true},
        // A key's sequence that starts like an answer is held only until it
        // cannot be one; Shift+F3 is a cursor report of row 1.
        AnswerCase{"KeyStartingLikeAnAnswer",
                   {"\x1b[1;5", "A\x1b[1;2R"},
                   "\x1b[1;5A\x1b[1;2R",
                   std::nullopt,
                   std::nullopt,
                   true},
        AnswerCase{"OverLongParameters",
                   {"\x1b[2;" + std::string(100, '1') + "R"},
                   "\x1b[2;" + std::string(100, '1') + "R",
                   std::nullopt,
                   std::nullopt,
                   true},
        // Until the answers come, the start of one at the end is kept back.
        AnswerCase{"LoneEscapeKeptBack", {"\x1b"}, "", std::nullopt, std::nullopt, true},
        AnswerCase{"AfterTheAttributesNothingIsKeptBack",
                   {"\x1b[?6c\x1b"},
                   "\x1b",
                   std::nullopt,
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalQueries, WithoutAnswersTheWaitEndsAtTheDeadlineAndWhatWasKeptGoesToTheKeys) {
  TerminalQueries queries;
  queries.ask(true, kAsked);
  EXPECT_EQ(queries.take_answers("a\x1b["), "a");
  EXPECT_EQ(queries.stop_waiting(), "\x1b[");
  EXPECT_FALSE(queries.waiting());
  EXPECT_EQ(queries.milliseconds_until_deadline(kAsked), std::nullopt);
  // Narrow and as found: nothing known.
  EXPECT_EQ(queries.answers().wide_ambiguous_glyphs, std::nullopt);
  EXPECT_EQ(queries.answers().autowrap_was_on, std::nullopt);
}

// After the deadline whole answers are still taken out (the parser of keys
// would make a key of a mode report's last letter), but they count no more.
TEST(TerminalQueries, LateAnswersAreTakenOutAndNotCounted) {
  TerminalQueries queries;
  queries.ask(true, kAsked);
  queries.stop_waiting();
  EXPECT_EQ(queries.take_answers("\x1b[?7;2$yq\x1b[2;3R\x1b[?1;2c"), "q");
  EXPECT_EQ(queries.answers().wide_ambiguous_glyphs, std::nullopt);
  EXPECT_EQ(queries.answers().autowrap_was_on, std::nullopt);
  // Not kept back any more: the start of an answer at the end is a key's.
  EXPECT_EQ(queries.take_answers("\x1b["), "\x1b[");
}

// Without the probe glyph a cursor report tells nothing of widths.
TEST(TerminalQueries, NoProbeNoWidth) {
  TerminalQueries queries;
  queries.ask(false, kAsked);
  EXPECT_EQ(queries.take_answers("\x1b[2;3R\x1b[?1;2c"), "");
  EXPECT_EQ(queries.answers().wide_ambiguous_glyphs, std::nullopt);
}

}  // namespace
