#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::utf8::decode;
using platform::utf8::Status;

// How a byte string falls apart: each unit as (status, length, code point).
struct Unit {
  Status status;
  std::size_t length;
  char32_t code_point;
  bool operator==(const Unit&) const = default;
};

std::vector<Unit> units_of(std::string_view bytes) {
  std::vector<Unit> units;
  while (!bytes.empty()) {
    const auto d = decode(bytes);
    units.push_back(Unit{d.status, d.length, d.status == Status::kComplete ? d.code_point : 0});
    if (d.status == Status::kIncomplete) break;
    bytes.remove_prefix(d.length);
  }
  return units;
}

constexpr Status kOk = Status::kComplete;
constexpr Status kBad = Status::kInvalid;
constexpr Status kMore = Status::kIncomplete;

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Unit> units;
};

class Utf8DecodeTest : public testing::TestWithParam<Case> {};

TEST_P(Utf8DecodeTest, SplitsIntoTheseUnits) {
  EXPECT_EQ(units_of(GetParam().bytes), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8DecodeTest,
    testing::Values(
        Case{"Ascii", "A", {{kOk, 1, 'A'}}}, Case{"TwoBytes", "\xC3\xA9", {{kOk, 2, 0xE9}}},
        Case{"ThreeBytes", "\xE2\x96\x88", {{kOk, 3, 0x2588}}},
        Case{"FourBytes", "\xF0\x9F\x98\x80", {{kOk, 4, 0x1F600}}},
        Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", {{kOk, 4, 0x10FFFF}}},
        // An overlong "!" is two bytes that are no character, then the X.
        Case{"OverlongAfterValid",
             "\xC3\xA9\xC0\xA1X",
             {{kOk, 2, 0xE9}, {kBad, 1, 0}, {kBad, 1, 0}, {kOk, 1, 'X'}}},
        Case{"OverlongThreeByte", "\xE0\x80\xAF", {{kBad, 1, 0}, {kBad, 1, 0}, {kBad, 1, 0}}},
        Case{"OverlongFourByte",
             "\xF0\x8F\xBF\xBF",
             {{kBad, 1, 0}, {kBad, 1, 0}, {kBad, 1, 0}, {kBad, 1, 0}}},
        Case{"Surrogate", "\xED\xA0\x80", {{kBad, 1, 0}, {kBad, 1, 0}, {kBad, 1, 0}}},
        Case{"PastLargest",
             "\xF4\x90\x80\x80",
             {{kBad, 1, 0}, {kBad, 1, 0}, {kBad, 1, 0}, {kBad, 1, 0}}},
        Case{"LeadBeyondF4", "\xF5\x80", {{kBad, 1, 0}, {kBad, 1, 0}}},
        Case{"LoneContinuation",
             "\x80"
             "A",
             {{kBad, 1, 0}, {kOk, 1, 'A'}}},
        // A sequence cut by another character drops its valid beginning whole.
        Case{"CutByAscii",
             "\xE2\x96"
             "A",
             {{kBad, 2, 0}, {kOk, 1, 'A'}}},
        Case{"EndsInside", "A\xE2\x96", {{kOk, 1, 'A'}, {kMore, 2, 0}}},
        Case{"EndsInsideFourBytes", "\xC3\xA9\xF0\x9F\x98", {{kOk, 2, 0xE9}, {kMore, 3, 0}}},
        Case{"EndsWithALead", "\xF0", {{kMore, 1, 0}}},
        Case{"EndsWithAStrayContinuation", "\xE2\x96\x88\x80", {{kOk, 3, 0x2588}, {kBad, 1, 0}}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// What may still become a character at the end is the last unit, when
// decoding from the front finds it unfinished.
TEST_P(Utf8DecodeTest, UnfinishedLengthIsThatOfAnUnfinishedLastUnit) {
  const std::vector<Unit>& units = GetParam().units;
  const bool unfinished = !units.empty() && units.back().status == kMore;
  EXPECT_EQ(platform::utf8::unfinished_length(GetParam().bytes),
            unfinished ? units.back().length : 0);
}

TEST(Utf8Test, EncodeIsTheInverseOfDecodeOnEveryScalarValue) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const std::string bytes = platform::utf8::encode(c);
    if (c >= 0xD800 && c <= 0xDFFF) {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    const auto d = decode(bytes);
    ASSERT_EQ(d.status, Status::kComplete) << static_cast<unsigned>(c);
    ASSERT_EQ(d.length, bytes.size());
    ASSERT_EQ(d.code_point, c);
  }
}

TEST(Utf8Test, ValidityOfWholeTexts) {
  EXPECT_TRUE(platform::utf8::is_valid("plain \xE2\x96\x88 text"));
  EXPECT_FALSE(platform::utf8::is_valid("\xC3\xA9\xC0\xA1X"));
  EXPECT_FALSE(platform::utf8::is_valid("cut \xE2\x96"));
}

}  // namespace
