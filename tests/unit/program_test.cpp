#include "console/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "console/input_file.h"
#include "console/keyboard.h"
#include "console/run_time_error.h"
#include "console/text_screen.h"
#include "content/article_reader.h"
#include "content/screen_image.h"
#include "platform/backend.h"
#include "reader_run.h"
#include "screen_checks.h"
#include "temp_directory.h"

namespace {

using namespace reader_run;
using namespace testing_screen;

void fail_with_file_not_found() {
  console::raise_error(53, std::source_location::current());
}
void fail_with_unnumbered() {
  console::raise_error(0x9000, std::source_location::current());
}
void end_normally() {
  console::end_program();
}

TEST(ReportTest, MissingFileLineByteForByte) {
  const std::string report = console::report_text({53, std::source_location::current()});
  EXPECT_TRUE(std::regex_match(
      report,
      std::regex("\r\nFile not found in module TEMP     at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << report;
}

TEST(ReportTest, MessagesAndLocations) {
  EXPECT_EQ(console::error_message(62), "Input past end of file");
  EXPECT_EQ(console::error_message(1), "Unprintable error");
  EXPECT_EQ(console::error_message(0x9007), "Out of stack space");
  const auto here = std::source_location::current();
  const auto there = std::source_location::current();
  EXPECT_EQ(console::location_text(here), console::location_text(here));
  EXPECT_NE(console::location_text(here), console::location_text(there));
  EXPECT_EQ(console::report_text({0x9007, here})
                .rfind("\r\nOut of stack space in module TEMP     at address ", 0),
            0u);
}

// The segment is the low word of the FNV-1a hash of the file's own name
// (0xE72D03A5 for "main_menu.cpp"), the offset 64 a line plus the hash's
// high word modulo 64 (0x2D): no column, no path, nothing of the compiler.
TEST(ReportTest, LocationIsTheFileNameAndLineAlone) {
  EXPECT_EQ(console::location_text("main_menu.cpp", 60), "03A5:0F2D");
  EXPECT_EQ(console::location_text("/src/vorne/app/main_menu.cpp", 60), "03A5:0F2D");
  EXPECT_EQ(console::location_text("main_menu.cpp", 61), "03A5:0F6D");
  EXPECT_EQ(console::location_text("main_menu.cpp", 1024), "03A5:002D");
}

TEST(ExitStatusTest, ByTheWayTheProgramEnds) {
  EXPECT_EQ(run(end_normally, {}).status, 0);
  EXPECT_EQ(run(fail_with_file_not_found, {letter('k')}).status, 53);
  EXPECT_EQ(run(fail_with_unnumbered, {letter('k')}).status, 255);
  EXPECT_EQ(run([] { throw platform::Termination{143}; }, {}).status, 143);
}

TEST(EndSequenceTest, ReportGoesOverTheScreenAtTheCursorKeepingTheColours) {
  const Outcome o = run(
      [] {
        console::set_color(14, 1);
        console::clear_screen();
        console::locate(5, 1);
        console::print_text("drawn");
        console::raise_error(62, std::source_location::current());
      },
      {letter('k')});
  EXPECT_EQ(o.status, 62);
  EXPECT_EQ(text_at(5, 1, 5), "drawn");
  EXPECT_EQ(text_at(6, 1, 22), "Input past end of file");
  EXPECT_EQ(attr_at(6, 1), 0x1E);
  EXPECT_EQ(row_text(7), std::string(80, ' '));
  EXPECT_EQ(text_at(8, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(platform::video().cursor_row, 9);
  EXPECT_EQ(platform::video().cursor_column, 1);
  EXPECT_EQ(o.backend->pauses, 1);
  EXPECT_FALSE(platform::video().cursor_hidden);
  EXPECT_TRUE(o.backend->finished);
}

TEST(EndSequenceTest, KeysTypedBeforeThePromptDoNotEndIt) {
  const Outcome o = run(
      [] {
        platform::store_key(make_key_word('a', 0));
        console::raise_error(53, std::source_location::current());
      },
      {});
  // The typed-ahead key was discarded, so the prompt waited for one more.
  EXPECT_EQ(o.status, 129);
}

TEST(EndSequenceTest, RedirectedOutputGetsTheReportAndNoPrompt) {
  platform::HeadlessBackend& backend = fresh_run();
  backend.stdout_console = false;
  const int status = console::run_program(fail_with_file_not_found);
  EXPECT_EQ(status, 53);
  EXPECT_TRUE(std::regex_match(backend.stdout_bytes,
                               std::regex("\r\nFile not found in module TEMP     at address "
                                          "[0-9A-F]{4}:[0-9A-F]{4}\r\n")));
  EXPECT_EQ(backend.pauses, 0);
}

TEST(EndSequenceTest, RedirectedInputGetsNoPromptAndItsEndIsANormalEnd) {
  platform::HeadlessBackend& backend = fresh_run();
  backend.stdin_console = false;
  EXPECT_EQ(console::run_program(fail_with_file_not_found), 53);
  EXPECT_EQ(backend.pauses, 0);

  platform::HeadlessBackend& second = fresh_run();
  second.stdin_console = false;
  second.stdin_bytes = "x";
  EXPECT_EQ(console::run_program([] {
              for (;;) console::poll_key();
            }),
            0);
}

// A back end whose terminal was too small, at the end, to show the last
// screen whole.
class CutShortAtTheEnd : public platform::HeadlessBackend {
 public:
  bool finish(platform::RunEnd end) override {
    HeadlessBackend::finish(end);
    return false;
  }
};

void load_title_image() {
  content::load_screen_image("vorne1.dat");
}

// What a program may say of where its files should be.
constexpr std::string_view kAdvice = "look elsewhere";

TEST(ErrorNotesTest, AfterTheEndStandardErrorNamesTheFileAndTheDirectory) {
  const TempDirectory dir;
  platform::HeadlessBackend& backend = fresh_run();
  backend.stdin_console = false;
  EXPECT_EQ(console::run_program(load_title_image, kAdvice), 53);
  EXPECT_EQ(backend.stderr_bytes,
            "vorne: vorne1.dat: not found in " + dir.path().string() + " (look elsewhere)\n");

  platform::HeadlessBackend& without_advice = platform::install_headless_backend();
  without_advice.stdin_console = false;
  EXPECT_EQ(console::run_program(load_title_image), 53);
  EXPECT_EQ(without_advice.stderr_bytes,
            "vorne: vorne1.dat: not found in " + dir.path().string() + "\n");

  dir.write("vorne1.dat", "\xFD\x00\xB8");
  platform::HeadlessBackend& second = fresh_run();
  second.stdin_console = false;
  EXPECT_EQ(console::run_program(load_title_image, kAdvice), 54);
  EXPECT_EQ(second.stderr_bytes,
            "vorne: vorne1.dat: Bad file mode (in " + dir.path().string() + ")\n");
}

// A file's name as the PC has it shows as its glyphs; what the directory's
// name holds that a terminal would act on, as escapes.
TEST(ErrorNotesTest, NamesAreShownWithoutControls) {
  const TempDirectory dir;
  const std::string directory = "issue\x1B]0;dir\x07\n\xA1";
  std::filesystem::create_directory(directory);
  std::filesystem::current_path(directory);
  platform::HeadlessBackend& backend = fresh_run();
  backend.stdin_console = false;
  EXPECT_EQ(console::run_program(
                [] {
                  content::load_screen_image(
                      "Galer\xA1"
                      "a.dat");
                },
                kAdvice),
            53);
  EXPECT_EQ(backend.stderr_bytes, "vorne: Galería.dat: not found in " + dir.path().string() +
                                      "/issue\\u001B]0;dir\\u0007\\u000A\\xA1 (look elsewhere)\n");
}

// A name the PC's rules cut names another file than the one that is there:
// the note says which name was looked for, and why.
TEST(ErrorNotesTest, ANameThatIsCutIsToldAsTheNameLookedFor) {
  const TempDirectory dir;
  dir.write("nightbus_stories.dat", "");
  std::filesystem::create_directory("pictures");
  dir.write("pictures/harbour_at_night.dat", "");
  const std::string cut =
      ", since the PC's file names are cut to 8 characters and an extension of 3";
  struct Case {
    void (*body)();
    std::string note;
  };
  for (const Case& c : {
           Case{[] { content::load_screen_image("nightbus_stories.dat"); },
                "nightbus_stories.dat: not found in " + dir.path().string() +
                    ": looked for as NIGHTBUS.DAT" + cut},
           Case{[] { content::load_screen_image("pictures/harbour_at_night.dat"); },
                "pictures/harbour_at_night.dat: not found in " + dir.path().string() +
                    ": looked for as PICTURES\\HARBOUR_.DAT" + cut},
       }) {
    platform::HeadlessBackend& backend = platform::install_headless_backend();
    backend.stdin_console = false;
    EXPECT_EQ(console::run_program(c.body), 53);
    EXPECT_EQ(backend.stderr_bytes, "vorne: " + c.note + "\n");
  }
}

// The call site the viewer's search for a marker reports.
constexpr std::source_location kMarkerSearch = std::source_location::current();

// The report on the screen is the run-time error's as it was; the note names
// the article file and the marker its reads went past the end looking for.
TEST(ErrorNotesTest, AMissingMarkerNamesTheFileAndTheMarker) {
  const TempDirectory dir;
  dir.write("news.dat", reader_run::crlf_lines({"Begin1", "T", "A", "2", "--", "x", "<EOF>"}));
  platform::HeadlessBackend& backend = platform::install_headless_backend();
  backend.stdin_console = false;
  backend.stdout_console = false;
  EXPECT_EQ(console::run_program([] {
              console::open_input("news.dat");
              content::skip_to_marker("news.dat", "Begin \x82", kMarkerSearch);
            }),
            62);
  EXPECT_EQ(backend.stdout_bytes, console::report_text({62, kMarkerSearch}));
  EXPECT_EQ(backend.stderr_bytes,
            "vorne: news.dat: marker \"Begin é\" not found as a whole line (in " +
                dir.path().string() + ")\n");
}

TEST(ErrorNotesTest, NothingOnStandardErrorForAnErrorWithoutAFileOrTheNormalEnd) {
  for (void (*body)() : {fail_with_file_not_found, fail_with_unnumbered, end_normally}) {
    platform::HeadlessBackend& backend = fresh_run();
    backend.stdin_console = false;
    console::run_program(body);
    EXPECT_EQ(backend.stderr_bytes, "");
  }
}

// Only a report that went to the screen, which could not show it, is told again.
TEST(ErrorNotesTest, AReportTheScreenCouldNotShowIsToldOnStandardError) {
  CutShortAtTheEnd& backend = fresh_run<CutShortAtTheEnd>();
  backend.stdin_console = false;
  EXPECT_EQ(console::run_program(fail_with_file_not_found), 53);
  EXPECT_TRUE(std::regex_match(
      backend.stderr_bytes,
      std::regex("vorne: File not found in module TEMP     at address [0-9A-F]{4}:[0-9A-F]{4}\n")))
      << backend.stderr_bytes;

  CutShortAtTheEnd& redirected = fresh_run<CutShortAtTheEnd>();
  redirected.stdin_console = false;
  redirected.stdout_console = false;
  EXPECT_EQ(console::run_program(fail_with_file_not_found), 53);
  EXPECT_EQ(redirected.stderr_bytes, "");
}

TEST(BackendTest, UseWithoutOneIsReportedAndAborts) {
  EXPECT_DEATH(
      {
        platform::set_backend(nullptr);
        console::run_program(end_normally);
      },
      "before a back end was installed");
}

}  // namespace
