#include "console/line_places.h"

#include <algorithm>

#include "console/console_state.h"

namespace console {
namespace {

LinePlaces& book() {
  return console_state().channel.places;
}

void forget(LinePlaces& book) {
  book.origin.reset();
  book.count = 0;
  book.at_line.reset();
  book.wanted.reset();
}

// Places are wanted from kKeptPlaces - 1 spacings before the line onwards.
void head_for(LinePlaces& book, float line, float spacing) {
  book.heading = line;
  book.spacing = spacing;
  book.wanted = double{line} - book.spacing * (kKeptPlaces - 1);
}

// A line's start among the places; when all are taken, the one farthest
// from the target line is dropped, if the new one is nearer.
void store_place(LinePlaces& book, float line, const InputMark& here) {
  const LinePlaces::Place place{line, here};
  const auto kept = book.places.begin() + static_cast<std::ptrdiff_t>(book.count);
  const auto same = std::find_if(book.places.begin(), kept,
                                 [&](const LinePlaces::Place& p) { return p.line == line; });
  if (same != kept) {
    *same = place;
  } else if (book.count < kKeptPlaces) {
    book.places[book.count++] = place;
  } else {
    auto distance = [&book](const LinePlaces::Place& p) {
      const double apart = double{p.line} - book.heading;
      return apart < 0 ? -apart : apart;
    };
    LinePlaces::Place& farthest =
        *std::max_element(book.places.begin(), book.places.end(),
                          [&](const LinePlaces::Place& a, const LinePlaces::Place& b) {
                            return distance(a) < distance(b);
                          });
    if (distance(place) < distance(farthest)) farthest = place;
  }
}

// The last kept place whose earlier lines all lie before line.
const LinePlaces::Place* last_place_before(const LinePlaces& book, float line) {
  const LinePlaces::Place* best = nullptr;
  for (std::size_t k = 0; k < book.count; ++k) {
    const LinePlaces::Place& place = book.places[k];
    if (place.line - 1 < line && (best == nullptr || place.line > best->line)) best = &place;
  }
  return best;
}

}  // namespace

void number_lines_from_here() {
  LinePlaces& places = book();
  forget(places);
  places.origin = mark_input();
  places.at_line = kFirstLine;
}

std::optional<float> resume_near_line(float line, float spacing) {
  LinePlaces& places = book();
  if (!places.at_line) {
    if (!places.origin || !resume_input(*places.origin)) {
      forget(places);
      return std::nullopt;
    }
    places.at_line = kFirstLine;
  }
  head_for(places, line, spacing);
  const LinePlaces::Place* place = last_place_before(places, line);
  if (place != nullptr && place->line > *places.at_line && resume_input(place->mark)) {
    places.at_line = place->line;
  }
  return static_cast<float>(*places.at_line);
}

double whole_line_at_or_after(double value) {
  // Without a call into the maths library, which only this would bring into
  // memory.
  if (value <= kFirstLine) return kFirstLine;
  if (value > kLastExactLine) return kLastExactLine + 1;
  const auto whole = static_cast<double>(static_cast<std::int64_t>(value));
  return whole < value ? whole + 1 : whole;
}

void keep_place(LinePlaces& book, const InputMark& here) {
  const double line = *book.at_line;
  if (book.origin && here.file == book.origin->file && line < kLastExactLine) {
    store_place(book, static_cast<float>(line), here);
  }
  while (book.wanted && *book.wanted <= line) {
    *book.wanted += book.spacing;
    if (*book.wanted > book.heading) book.wanted.reset();
  }
}

std::uint64_t lines_before_wanted_place(const LinePlaces& book, std::uint64_t most) {
  if (!book.at_line || !book.wanted || *book.wanted < *book.at_line) return most;
  const double stop = whole_line_at_or_after(*book.wanted);
  if (stop > kLastExactLine) return most;
  // At least one: a place wanted at this line was kept before the run.
  const auto before = static_cast<std::uint64_t>(std::max(stop - *book.at_line, 1.0));
  return std::min(most, before);
}

}  // namespace console
