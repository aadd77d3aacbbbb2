// Running parts of the reader headless in tests: keys typed one per wait,
// the screen read back from the display memory when the keys run out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/run_state.h"
#include "console/program.h"
#include "content/issue_catalog.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard_buffer.h"
#include "platform/pc_key_names.h"

namespace reader_run {

using platform::KeyWord;
using platform::make_key_word;
using platform::key_word::kDown;
using platform::key_word::kEnter;
using platform::key_word::kEscape;
using platform::key_word::kLeft;
using platform::key_word::kPageDown;
using platform::key_word::kPageUp;
using platform::key_word::kRight;
using platform::key_word::kUp;
inline constexpr KeyWord kNothing = platform::HeadlessBackend::kNothingTyped;

inline KeyWord letter(char c) {
  return make_key_word(static_cast<std::uint8_t>(c), 0);
}

struct Outcome {
  int status;
  platform::HeadlessBackend* backend;
};

// Every layer's state as a fresh process has it (app::reset_run_state), with
// a fresh headless back end installed, or one of a kind made from it. A
// fixture whose tests leave state behind (the channel open, keys from
// standard input) resets again in its TearDown, for a next test that does
// not reset: a tool's, say.
template <typename Backend = platform::HeadlessBackend>
Backend& fresh_run() {
  auto owned = std::make_unique<Backend>();
  Backend& backend = *owned;
  app::reset_run_state(std::move(owned));
  return backend;
}

// Runs body between start-up and the end sequence, after a fresh_run. Once
// the keys run out the run ends as if the terminal had gone away (status
// 129), leaving the screen as the last key left it.
inline Outcome run(const std::function<void()>& body, std::vector<KeyWord> keys) {
  platform::HeadlessBackend& backend = fresh_run();
  backend.typed.assign(keys.begin(), keys.end());
  const int status = console::run_program(body);
  return {status, &backend};
}

// The reader as vorne runs it in the current directory: on the issue's
// catalog file, or on Vorne #1's catalog when there is none.
inline Outcome run_issue(std::vector<KeyWord> keys) {
  const content::IssueCatalog issue = content::issue_catalog();
  if (!issue.reading.catalog) {
    std::string problems;
    for (const auto& problem : issue.reading.problems) {
      problems += content::problem_text(issue.file, problem) + "\n";
    }
    throw std::runtime_error("the catalog file cannot be used:\n" + problems);
  }
  platform::HeadlessBackend& backend = fresh_run();
  backend.typed.assign(keys.begin(), keys.end());
  return {app::run_reader_program(*issue.reading.catalog), &backend};
}

// Article files are written with CR LF line ends.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace reader_run
