// What the end-to-end tests share about the reader and the sample issue: where
// its screens put their labels, how long to wait for them, and a fixture that
// runs the reader in a scratch copy of the issue.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "e2e/pty_terminal.h"

namespace reader_session {

// Generous: CI runs test executables side by side on a small machine.
inline constexpr std::chrono::seconds kScreenTimeout{10};
inline constexpr std::chrono::seconds kExitTimeout{10};
// At rest, a program waiting for keys is not woken at all over this long:
// longer than any timed wait of the program (the key prompt's pause).
inline constexpr std::chrono::milliseconds kRestStretch{400};

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kLightGrey = 0xAAAAAA;
inline constexpr int kSignalStatusBase = 128;

inline constexpr std::string_view kTitleImageFile = "vorne1.dat";
inline constexpr std::string_view kIntroArticleFile = "vrnintro.dat";

// The menu bar, its first entry lit once it waits for keys.
inline constexpr int kBarRow = 2;
inline constexpr int kIntroductionColumn = 6;
inline constexpr std::string_view kIntroduction = "Introduction";

// The Introduction menu's items.
inline constexpr int kFirstItemRow = 4;
inline constexpr int kIntroductionItemColumn = 5;
inline constexpr std::string_view kFirstArticle = "Intro To Vorne";

// The article viewer: its help line and the window of text rows.
inline constexpr int kHelpRow = 23;
inline constexpr std::string_view kViewerHelp = "Up, Down, PgUp, PgDown To Scroll - [ESC] To Exit";
inline constexpr int kFirstTextRow = 4;
inline constexpr int kTextRows = 18;
inline constexpr int kPageStep = 17;
// A repainted text row is cleared up to here only.
inline constexpr int kClearedColumns = 79;

// Right presses from the first bar entry to "Quit".
inline constexpr int kQuitSteps = 5;

// The run-time error report's last line.
inline constexpr int kPromptRow = 4;
inline constexpr std::string_view kPrompt = "Hit any key to return to system";

// A directory's mode that lets any user list and search it.
inline constexpr std::filesystem::perms kReadableByAll =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
    std::filesystem::perms::others_exec;

// The user and group nobody, for a program that root starts: one whom file
// permissions apply to.
std::pair<uid_t, gid_t> nobody();

// A file's bytes; empty when it cannot be read.
std::string file_text(const std::filesystem::path& file);

// Makes or replaces the file with the bytes.
void write_file(const std::filesystem::path& file, std::string_view bytes);

// An article file of one article, Begin1, by "Someone": body line n (from 1)
// is line(n), count of them, then the end marker.
std::string numbered_article(std::string_view title, int count,
                             const std::function<std::string(int)>& line);

// Skips when no pseudo-terminal can be had; otherwise copies the sample issue
// into issue_, where start() runs the reader.
class ReaderSession : public testing::Test {
 protected:
  void SetUp() override;

  // Replaces the copy of the sample issue with a copy of another issue.
  void use_issue(const std::filesystem::path& source);

  // The reader in the issue's copy; callers add what their case needs.
  e2e::PtyOptions session_options() const;
  void start() { start(session_options()); }
  void start(e2e::PtyOptions options);

  // Waits for done(); dumps the screen when it never holds.
  testing::AssertionResult shows(const std::function<bool()>& done, const char* what);
  // Waits until no output has come for the quiet time.
  testing::AssertionResult settles(std::chrono::milliseconds quiet);
  // Waits until the program is at rest: not woken once over a stretch of
  // time. Fails when it keeps waking up.
  testing::AssertionResult at_rest();
  // text at (row, column), its first cell in white.
  bool lit(int row, int column, std::string_view text) const;

  testing::AssertionResult shows_bar();
  testing::AssertionResult shows_introduction_menu(const char* what);
  testing::AssertionResult shows_viewer();

  // A run-time error report: the message, the module and a location on one
  // row, the key prompt two rows below it.
  testing::AssertionResult shows_report(std::string_view message);
  // Everything the program wrote to the terminal, once it has ended with status.
  testing::AssertionResult ends_having_written(int status, const std::string& written);

  // Once the prompt takes keys, a key ends the program with this status.
  void expect_key_ends_with(int status);

  // The modes as before the start, with the cursor shown and autowrap on.
  void expect_terminal_restored() const;

  // From the bar as the run starts to the first page of the first
  // Introduction article.
  void open_first_article();

  // Along the bar to "Quit" and Enter; the exit status, once it ended.
  std::optional<int> quit();

  e2e::ScratchDirectory issue_;
  std::unique_ptr<e2e::PtyTerminal> terminal_;
};

}  // namespace reader_session
