#include "console/program.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/error_notes.h"
#include "console/input_file.h"
#include "console/keyboard.h"
#include "console/run_time_error.h"
#include "console/text_screen.h"
#include "platform/backend.h"
#include "platform/control_characters.h"
#include "platform/current_directory.h"
#include "platform/keyboard_buffer.h"
#include "platform/standard_handles.h"
#include "platform/teletype_output.h"

namespace console {
namespace {

constexpr int kNormalExit = 0;
constexpr int kLastNumberedError = 255;
constexpr int kOtherErrorExit = 255;
using platform::control::kCrLf;
constexpr std::string_view kKeyPrompt = "Hit any key to return to system";
// Long enough that a key struck with the failure does not end the wait.
constexpr int kPromptPauseMilliseconds = 330;

int exit_status_of(const RunTimeError& failure) {
  return failure.code <= kLastNumberedError ? failure.code : kOtherErrorExit;
}

void start_program() {
  reset_text_screen();
  platform::discard_typed_ahead();
  platform::backend().start();
  set_keys_from_stdin(!platform::stdin_is_console());
}

void wait_for_any_key() {
  platform::console_write(kCrLf);
  platform::console_write(kKeyPrompt);
  platform::backend().pause(kPromptPauseMilliseconds);
  platform::discard_typed_ahead();
  while (!platform::key_waiting()) {
  }
  platform::take_key();
  platform::console_write(kCrLf);
}

void report(const RunTimeError& failure) {
  platform::console_write(report_text(failure));
  if (platform::stdin_is_console() && platform::stdout_is_console()) wait_for_any_key();
}

// After the terminal is given back, where the user reads it in the shell.
void tell_on_standard_error(const RunTimeError& failure, bool report_unseen,
                            std::string_view advice) {
  const std::string directory = failure.file.empty() ? "" : platform::current_directory();
  for (const std::string& note : error_notes(failure, report_unseen, directory, advice)) {
    platform::write_error_line(note);
  }
}

}  // namespace

void end_program() {
  throw ProgramEnd{};
}

int run_program(const std::function<void()>& body, std::string_view missing_file_advice) {
  int status = kNormalExit;
  std::optional<RunTimeError> ended_by;
  bool report_on_screen = false;
  std::string termination_reason;
  platform::RunEnd end = platform::RunEnd::kProgramEnd;
  try {
    start_program();
    try {
      body();
    } catch (const ProgramEnd&) {
      status = kNormalExit;
    } catch (const RunTimeError& failure) {
      close_all_files();
      status = exit_status_of(failure);
      ended_by = failure;
      end = platform::RunEnd::kRunTimeError;
      report_on_screen = platform::stdout_is_console();
      report(failure);
    }
  } catch (const platform::Termination& termination) {
    status = termination.exit_status;
    end = platform::RunEnd::kTerminated;
    termination_reason = termination.reason;
  }
  close_all_files();
  restore_text_screen();
  bool screen_seen = true;
  try {
    screen_seen = platform::backend().finish(end);
  } catch (const platform::Termination&) {
    // The terminal went away while we gave it back: nothing more to do.
  }
  if (ended_by) {
    tell_on_standard_error(*ended_by, report_on_screen && !screen_seen, missing_file_advice);
  }
  if (!termination_reason.empty()) platform::write_error_line(termination_reason);
  return status;
}

}  // namespace console
