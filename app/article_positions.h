// Where some body lines of the article in the viewer start, kept from one
// redraw to the next, so that a redraw can start at the last of them before
// its window instead of at the article's first line. A fixed number of
// places, whatever the article's length; all of them name the file as it
// was when they were taken, so a changed file gets no use of them, and each
// holds the bytes just before it, which a file rewritten in place with its
// size and times kept must still hold there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/input_file.h"

namespace app {

inline constexpr std::size_t kKeptPlaces = 64;

// The body's lines are numbered from 1.
inline constexpr float kFirstLine = 1;

// Single precision counts lines exactly up to here; line numbers stay there.
inline constexpr double kLastExactLine = 16777216.0;

class ArticlePositions {
 public:
  void clear();
  // Where the body's first line starts: the place every full pass takes first.
  void keep_body(const console::InputMark& mark);
  // Moves the channel there when the file open now is the one the places are of.
  bool resume_at_body() const;
  // A body line's start; when all places are taken the one farthest from
  // the window's top goes, if the new one is nearer.
  void keep(float line, const console::InputMark& mark, float top);
  // Moves the channel to the last kept place whose earlier lines all lie
  // above a window from top, and gives its line; nothing when there is none.
  std::optional<float> resume_before(float top) const;

 private:
  struct Place {
    float line = 0;
    console::InputMark mark;
  };

  std::optional<console::InputMark> body_;
  std::array<Place, kKeptPlaces> places_{};
  std::size_t count_ = 0;
};

// Takes places during a redraw: the first lines at or after the window's
// top and the pages before it, as many as can be kept, for the keys to come.
class PlaceTaker {
 public:
  // Takes none without positions to keep them in.
  PlaceTaker(ArticlePositions* positions, float top, float page);
  // The next line number a place is wanted at (or the first after it).
  std::optional<double> wanted() const { return next_; }
  // The channel is at the start of the line with this number.
  void reached(float line);

 private:
  ArticlePositions* positions_;
  float top_;
  double page_;
  std::optional<double> next_;
};

// How a redraw reaches its window, all with the same result: from a place
// kept from earlier keys (the default), from the first line passing over
// lines outside the window, or reading and handling every line in turn.
enum class RedrawPath { kFromKeptPlace, kFromFirstLine, kLineByLine };
void SetRedrawPath(RedrawPath path);

// The viewer's places, one set for the article it shows.

// A new article: the places of the one before are of no use.
void forget_places();
// Right after a redraw's open: moves the channel to the body's first line
// when the places are of the file open now (true); otherwise forgets them.
bool resume_at_body();
// Right after the header: the body's first line starts where the channel is.
void keep_body_start();

// The body lines a redraw goes through to the end of its window.
class WindowApproach {
 public:
  struct Passed {
    std::uint64_t count = 0;  // lines passed over in a run; 0: read the next one
    bool stopped = false;     // one of them was a line to stop at
    float next_line = 0;      // the line the channel is at after them
  };

  // Resumed at the body, the redraw starts at the last kept place above its
  // window (the channel is moved there); otherwise at the first line.
  WindowApproach(bool at_body, float top, float bottom, float page,
                 std::span<const std::string_view> stop_at);
  float first_line() const { return first_line_; }
  // The channel is at the start of line: keeps its place when one is wanted
  // there; then, when may_pass (the line would print nothing), passes the
  // lines before the next one that is in the window or wanted, as reading
  // them would, up to a line to stop at.
  Passed pass_from(float line, bool may_pass);

 private:
  float top_;
  float bottom_;
  std::span<const std::string_view> stop_at_;
  bool runs_;
  PlaceTaker places_;
  float first_line_;
};

}  // namespace app
