// Resuming near line N of an unchanged file: a feature of the input channel
// for a reader that reads one file again and again, each time through a
// fresh open, as the viewer does at every scroll key.
//
// The reader numbers the lines from where the channel is (line 1, its
// origin), and names the line it is heading for; on the way the channel
// keeps where some of the numbered lines start. An open of the same file,
// unchanged since, then resumes from a kept place near that line instead
// of reading every line up to it. Unchanged means the same identity (device,
// inode, size, times) and, before the origin and before the place, the same
// bytes: a file rewritten in place with its size and times kept must still
// hold them there (see resume_input). A changed file gets no use of the
// places, whatever it holds.
//
// The places are a fixed number, whatever the file's length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/input_file.h"

namespace console {

inline constexpr std::size_t kKeptPlaces = 64;

// The numbered lines start at 1.
inline constexpr float kFirstLine = 1;

// Single precision counts lines exactly up to here; places are kept below it.
inline constexpr double kLastExactLine = 16777216.0;

// The line the channel is at is line 1 from now on; each line read_line
// reads and each line skip_lines passes counts one, until the channel is
// closed or read_number reads an item. The places kept before are forgotten.
void number_lines_from_here();

// For a reader that is heading for `line` and will come back near it,
// `spacing` lines at a time. Right after an open of the file that was
// numbered and is unchanged since, it resumes from the last kept place whose
// earlier lines all lie before `line` (the origin when there is none) and
// returns that place's number. In another file it returns nothing, reading
// stays at the file's start, and the places are forgotten. At a numbered
// line, it resumes from a place only when that lies ahead.
// From there on the channel keeps where lines start, one every `spacing`
// lines over the kKeptPlaces spacings before `line`; when all places are
// taken, the one farthest from `line` is dropped, if the new one is nearer.
std::optional<float> resume_near_line(float line, float spacing);

// The first whole line number at or after a value, kept within the lines
// that can be counted (a lower value gives line 1).
double whole_line_at_or_after(double value);

// What the channel keeps of the numbered file.
struct LinePlaces {
  struct Place {
    float line = 0;
    InputMark mark;
  };

  std::optional<InputMark> origin;  // line 1; none: no numbering
  std::array<Place, kKeptPlaces> places{};
  std::size_t count = 0;
  // The line the channel is at; none when the reading since the open is not
  // numbered.
  std::optional<double> at_line;
  // The line the reader is heading for, and the next line a place is wanted
  // at (or the first after it); none when no more are wanted.
  double heading = 0;
  double spacing = 0;
  std::optional<double> wanted;
};

// For the channel's reads (input_file.cpp): at the start of a line, before
// it is read or passed, a place is kept there when one is wanted.
inline bool place_wanted(const LinePlaces& book) {
  return book.at_line && book.wanted && *book.at_line >= *book.wanted;
}
void keep_place(LinePlaces& book, const InputMark& here);
// How many lines from here a run may pass before a place is wanted: all
// `most` of them when none is wanted.
std::uint64_t lines_before_wanted_place(const LinePlaces& book, std::uint64_t most);

}  // namespace console
