// Where some body lines of the article in the viewer start, kept from one
// redraw to the next, so that a redraw can start at the last of them before
// its window instead of at the article's first line. A fixed number of
// places, whatever the article's length; all of them name the file as it
// was when they were taken, so a changed file gets no use of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/input_file.h"

namespace app {

inline constexpr std::size_t kKeptPlaces = 64;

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
    std::uint64_t offset = 0;
  };
  console::InputMark mark_at(std::uint64_t offset) const { return {file_, offset}; }

  std::optional<std::uint64_t> body_offset_;
  console::FileIdentity file_;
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

}  // namespace app
