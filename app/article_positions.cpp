#include "app/article_positions.h"

#include <algorithm>

namespace app {

void ArticlePositions::clear() {
  body_offset_.reset();
  file_ = {};
  count_ = 0;
}

void ArticlePositions::keep_body(const console::InputMark& mark) {
  clear();
  file_ = mark.file;
  body_offset_ = mark.offset;
}

bool ArticlePositions::resume_at_body() const {
  return body_offset_ && console::resume_input(mark_at(*body_offset_));
}

void ArticlePositions::keep(float line, const console::InputMark& mark, float top) {
  if (!body_offset_ || mark.file != file_ || !(line < kLastExactLine)) return;
  const Place place{line, mark.offset};
  const auto kept = places_.begin() + static_cast<std::ptrdiff_t>(count_);
  const auto same =
      std::find_if(places_.begin(), kept, [&](const Place& p) { return p.line == line; });
  if (same != kept) {
    *same = place;
  } else if (count_ < kKeptPlaces) {
    places_[count_++] = place;
  } else {
    auto distance = [top](const Place& p) {
      const double apart = double{p.line} - top;
      return apart < 0 ? -apart : apart;
    };
    Place& farthest = *std::max_element(
        places_.begin(), places_.end(),
        [&](const Place& a, const Place& b) { return distance(a) < distance(b); });
    if (distance(place) < distance(farthest)) farthest = place;
  }
}

std::optional<float> ArticlePositions::resume_before(float top) const {
  const Place* best = nullptr;
  for (std::size_t k = 0; k < count_; ++k) {
    const Place& place = places_[k];
    if (place.line - 1 < top && (best == nullptr || place.line > best->line)) best = &place;
  }
  if (best == nullptr || !console::resume_input(mark_at(best->offset))) return std::nullopt;
  return best->line;
}

PlaceTaker::PlaceTaker(ArticlePositions* positions, float top, float page)
    : positions_(positions), top_(top), page_(page) {
  if (positions_ != nullptr) next_ = double{top} - page_ * (kKeptPlaces - 1);
}

void PlaceTaker::reached(float line) {
  if (!next_ || line < *next_) return;
  positions_->keep(line, console::mark_input(), top_);
  while (next_ && *next_ <= line) {
    *next_ += page_;
    if (*next_ > top_) next_.reset();
  }
}

}  // namespace app
