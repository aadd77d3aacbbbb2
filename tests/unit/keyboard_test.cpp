#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/program.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard_buffer.h"
#include "reader_run.h"

namespace {

using console::KeyString;
using platform::make_key_word;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { backend_ = &reader_run::fresh_run(); }
  void TearDown() override { app::reset_run_state(nullptr); }
  platform::HeadlessBackend* backend_ = nullptr;
};

struct WordCase {
  const char* name;
  std::uint8_t character, scan;
  KeyString expected;
};

class KeyWordTest : public KeyboardTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(KeyWordTest, GivesTheKeyString) {
  const WordCase& c = GetParam();
  ASSERT_TRUE(platform::store_key(make_key_word(c.character, c.scan)));
  EXPECT_EQ(console::poll_key(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyWordTest,
    ::testing::Values(WordCase{"KeypadUp", 0x00, 0x48, console::key::kUp},
                      WordCase{"CursorBlockUp", 0xE0, 0x48, console::key::kUp},
                      WordCase{"CursorBlockDown", 0xE0, 0x50, console::key::kDown},
                      WordCase{"OtherPrefix", 0xF0, 0x4B, console::key::kLeft},
                      WordCase{"CapitalH", 'H', 0x23, KeyString("H")},
                      WordCase{"Enter", 0x0D, 0x1C, console::key::kEnter},
                      WordCase{"KeypadEnter", 0x0D, 0xE0, console::key::kEnter},
                      WordCase{"Escape", 0x1B, 0x01, console::key::kEscape},
                      WordCase{"CtrlEnter", 0x0A, 0x1C, KeyString("\n")},
                      WordCase{"CtrlC", 0x03, 0x2E, KeyString("\x03")},
                      WordCase{"F1", 0x00, 0x3B, KeyString{'\0', 0x3B}},
                      WordCase{"Ctrl2", 0x00, 0x03, KeyString{'\0', 0x03}},
                      WordCase{"AltQ", 0x00, 0x10, KeyString{'\0', 0x10}},
                      WordCase{"F12", 0xE0, 0x86, KeyString{'\0', static_cast<char>(0x86)}},
                      WordCase{"LastExtendedScan", 0x00, 0x8C,
                               KeyString{'\0', static_cast<char>(0x8C)}},
                      WordCase{"AltEnterDropped", 0x00, 0x1C, KeyString()},
                      WordCase{"ScanPastRangesDropped", 0x00, 0x8D, KeyString()},
                      WordCase{"GapBetweenRangesDropped", 0x00, 0x4A, KeyString()},
                      WordCase{"PrefixWithoutScanDropped", 0xE0, 0x00, KeyString()},
                      WordCase{"CharacterFDDropped", 0xFD, 0x00, KeyString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, NoKeyGivesTheEmptyStringAndTheWaitPresentsTheScreen) {
  backend_->typed = {platform::HeadlessBackend::kNothingTyped};
  EXPECT_EQ(console::poll_key(), KeyString());
  EXPECT_FALSE(backend_->frames.empty());
  EXPECT_THROW(console::poll_key(), platform::Termination);  // no keys left at all
}

TEST_F(KeyboardTest, CtrlBreakWordIsSkippedForTheNextKey) {
  platform::store_key(make_key_word(0, 0));
  platform::store_key(make_key_word('a', 0x1E));
  EXPECT_EQ(console::poll_key(), "a");
}

TEST_F(KeyboardTest, KeysTypedAheadComeOnePerPollInOrder) {
  for (int i = 0; i < 3; ++i) platform::store_key(make_key_word(0xE0, 0x50));
  platform::store_key(make_key_word(0x1B, 0x01));
  EXPECT_EQ(console::poll_key(), console::key::kDown);
  EXPECT_EQ(console::poll_key(), console::key::kDown);
  EXPECT_EQ(console::poll_key(), console::key::kDown);
  EXPECT_EQ(console::poll_key(), console::key::kEscape);
}

TEST_F(KeyboardTest, RedirectedInputGivesOneByteKeysAndItsEndEndsTheProgram) {
  console::set_keys_from_stdin(true);
  backend_->stdin_bytes = std::string("\r\x1B\0", 3);
  EXPECT_EQ(console::poll_key(), console::key::kEnter);
  EXPECT_EQ(console::poll_key(), console::key::kEscape);
  EXPECT_EQ(console::poll_key(), std::string(1, '\0'));  // never a two-byte key
  EXPECT_THROW(console::poll_key(), console::ProgramEnd);
}

}  // namespace
