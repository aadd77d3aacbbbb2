// What the reader asks the terminal once, as it takes the screen: whether
// autowrap was on, and whether a glyph of ambiguous width takes two cells
// (xterm -cjk_width, some CJK locales), which garbles every line of the
// screen. The questions go in one write, closed by a request for the
// device's attributes that terminals answer in turn after the others, so
// that its answer ends the wait; a deadline ends it otherwise. Nothing waits
// for the answers: they are taken out of what the terminal sends as they
// come, and whatever else it sends goes on to the keys, in order. No I/O here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How long answers are waited for after the questions.
inline constexpr int kAnswerDeadlineMilliseconds = 500;

// The probe glyph stands on a row past the first, so that the report of the
// cursor after it is never a key's sequence (Shift+F3 sends CSI 1;2R).
inline constexpr int kProbeRow = 2;
inline constexpr int kProbeColumn = 1;

struct TerminalAnswers {
  // Whether the probe glyph took two cells; none without an answer.
  std::optional<bool> wide_ambiguous_glyphs;
  // Whether autowrap was on when asked; none where the terminal cannot tell.
  std::optional<bool> autowrap_was_on;
};

class TerminalQueries {
 public:
  // The questions: the autowrap mode; with probe_width, the cursor after an
  // ambiguous-width glyph written at the probe place (for a screen painted
  // in full afterwards, which covers it); the device's attributes.
  std::string ask(bool probe_width, std::int64_t now_milliseconds);

  // The bytes the terminal sent with the answers taken out: the rest, in
  // order, for the keys. While answers are awaited, the start of a possible
  // answer at the end is kept back until its rest comes; later, whole
  // answers are still taken out, so that a late one never reaches the keys.
  std::string take_answers(std::string_view bytes);

  bool waiting() const { return waiting_; }
  // How long until the deadline; nothing when no answers are awaited.
  std::optional<int> milliseconds_until_deadline(std::int64_t now_milliseconds) const;
  // Stops waiting; what was kept back, for the keys.
  std::string stop_waiting();

  const TerminalAnswers& answers() const { return answers_; }

 private:
  enum class Match { kNone, kPartial, kWhole };
  // Whether an answer starts the bytes, and its length when it is whole.
  Match match_answer(std::string_view bytes, std::size_t* length);
  void note_answer(std::string_view answer);

  bool waiting_ = false;
  bool probed_width_ = false;
  std::int64_t deadline_ = 0;
  std::string kept_;
  TerminalAnswers answers_;
};

}  // namespace platform
