#include "app/article_positions.h"

#include <algorithm>
#include <limits>

#include "console/text_screen.h"

namespace app {
namespace {

constexpr std::uint64_t kAllLines = std::numeric_limits<std::uint64_t>::max();

RedrawPath& redraw_path() {
  static RedrawPath path = RedrawPath::kFromKeptPlace;
  return path;
}

ArticlePositions& positions() {
  static ArticlePositions kept;
  return kept;
}

bool positions_in_use() {
  return redraw_path() == RedrawPath::kFromKeptPlace && console::printing_on_screen();
}

// Output that is not the screen receives every square the viewer draws, so
// there no line is passed over.
bool runs_in_use() {
  return redraw_path() != RedrawPath::kLineByLine && console::printing_on_screen();
}

// The first whole line number at or after a value, kept within the lines
// that can be counted (a lower value gives line 1). Without a call into the
// maths library, which only this path would bring into memory.
double whole_line_at_or_after(double value) {
  if (value <= kFirstLine) return kFirstLine;
  if (value > kLastExactLine) return kLastExactLine + 1;
  const auto whole = static_cast<double>(static_cast<std::int64_t>(value));
  return whole < value ? whole + 1 : whole;
}

// How many lines from line on lie before the next line that is in the
// window from top to bottom or that a place is wanted at: all, when there
// is none.
std::uint64_t lines_before_next_stop(float line, float top, float bottom,
                                     std::optional<double> wanted) {
  const double from = line;
  double stop = kLastExactLine + 1;
  if (from <= bottom) {
    const double first_in_window = std::max(from, whole_line_at_or_after(top));
    if (first_in_window <= bottom) stop = first_in_window;
  }
  if (wanted && *wanted >= from) stop = std::min(stop, whole_line_at_or_after(*wanted));
  if (stop > kLastExactLine) return kAllLines;
  return static_cast<std::uint64_t>(stop - from);
}

float advance(float line, std::uint64_t lines) {
  const double reached = std::min(double{line} + static_cast<double>(lines), kLastExactLine);
  return static_cast<float>(reached);
}

}  // namespace

void ArticlePositions::clear() {
  body_.reset();
  count_ = 0;
}

void ArticlePositions::keep_body(const console::InputMark& mark) {
  clear();
  body_ = mark;
}

bool ArticlePositions::resume_at_body() const {
  return body_ && console::resume_input(*body_);
}

void ArticlePositions::keep(float line, const console::InputMark& mark, float top) {
  if (!body_ || mark.file != body_->file || !(line < kLastExactLine)) return;
  const Place place{line, mark};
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
  if (best == nullptr || !console::resume_input(best->mark)) return std::nullopt;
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

void SetRedrawPath(RedrawPath path) {
  redraw_path() = path;
}

void forget_places() {
  positions().clear();
}

bool resume_at_body() {
  if (positions_in_use() && positions().resume_at_body()) return true;
  positions().clear();
  return false;
}

void keep_body_start() {
  if (positions_in_use()) positions().keep_body(console::mark_input());
}

WindowApproach::WindowApproach(bool at_body, float top, float bottom, float page,
                               std::span<const std::string_view> stop_at)
    : top_(top),
      bottom_(bottom),
      stop_at_(stop_at),
      runs_(runs_in_use()),
      places_(positions_in_use() ? &positions() : nullptr, top, page),
      first_line_(at_body ? positions().resume_before(top).value_or(kFirstLine) : kFirstLine) {}

WindowApproach::Passed WindowApproach::pass_from(float line, bool may_pass) {
  places_.reached(line);
  if (!runs_ || !may_pass) return {};
  const std::uint64_t most = lines_before_next_stop(line, top_, bottom_, places_.wanted());
  if (most == 0) return {};
  const console::SkippedLines skipped = console::skip_lines(most, stop_at_);
  return {skipped.count, skipped.stopped, advance(line, skipped.count)};
}

}  // namespace app
