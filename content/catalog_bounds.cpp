#include "content/catalog_bounds.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/control_characters.h"
#include "platform/utf8.h"

namespace content {
namespace {

using platform::control::kCarriageReturn;
using platform::control::kLineFeed;
constexpr char kComment = '#';
constexpr char kBasicQuote = '"';
constexpr char kLiteralQuote = '\'';
constexpr char kEscape = '\\';
constexpr char kOpenList = '[';
constexpr char kCloseList = ']';
constexpr char kOpenTable = '{';
constexpr char kCloseTable = '}';
constexpr std::size_t kTripleQuote = 3;

bool is_bare_key_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A list or an inline table not yet closed, and the depth of what it holds.
struct Open {
  char bracket;
  int depth;
};

// Walks the text as TOML's grammar has it, as far as the levels go: keys and
// their dots, values, strings and comments (where dots and brackets do not
// count), table headers. A text the library refuses may be walked loosely;
// the walk only needs to count no fewer levels than the library goes.
class BoundsScan {
 public:
  explicit BoundsScan(std::string_view text) : text_(text) {}

  const std::optional<OpenText>& open_text() const { return open_text_; }

  std::optional<CatalogProblem> run() {
    while (!at_end() && !problem_) {
      const char c = peek();
      if (c == kLineFeed) {
        step();
        if (open_.empty()) start_line();
      } else if (is_blank(c) || c == kCarriageReturn) {
        step();
      } else if (c == kComment) {
        skip_comment();
      } else if (c == kBasicQuote || c == kLiteralQuote) {
        if (in_key_) count_key_part(here());
        skip_string(c);
      } else if (in_key_) {
        key_character(c);
      } else {
        value_character(c);
      }
    }
    return problem_;
  }

 private:
  bool at_end() const { return at_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }

  // Past one byte; a line's characters are counted by the bytes that start them.
  void step() {
    const char byte = text_[at_++];
    if (byte == kLineFeed) {
      ++line_;
      column_ = 1;
      return;
    }
    if (platform::utf8::is_continuation_byte(byte)) return;
    if (column_ == kLongestCatalogLine + 1) {
      refuse(here(), "a line of more than " + std::to_string(kLongestCatalogLine) +
                         " characters, far longer than a catalog needs: break it up");
    }
    ++column_;
  }

  SourcePlace here() const { return {line_, column_}; }

  void refuse(SourcePlace place, std::string message) {
    if (!problem_) problem_ = CatalogProblem{place, std::move(message)};
  }

  // A level that the character at `place` opens.
  void enter_level(int depth, SourcePlace place) {
    if (depth <= kMostCatalogLevels) return;
    refuse(
        place,
        "more than " + std::to_string(kMostCatalogLevels) +
            " levels of keys, tables and lists here, far more than a catalog needs: a dotted key "
            "or table header counts a level a part, as menu.item does two");
  }

  // A new line outside any list or table: a key or a table header may start.
  void start_line() {
    in_key_ = true;
    in_header_ = false;
    key_base_ = header_parts_;
    key_parts_ = 0;
  }

  // The first part of a key starts at `place`.
  void count_key_part(SourcePlace place) {
    if (key_parts_ == 0) {
      key_parts_ = 1;
      enter_level(key_base_ + key_parts_, place);
    }
  }

  void key_character(char c) {
    const bool line_start = open_.empty() && !in_header_ && key_parts_ == 0;
    if (c == kOpenList && line_start) {
      open_header();
      return;
    }
    const SourcePlace place = here();
    step();
    if (c == '.') {
      count_key_part(place);
      ++key_parts_;
      enter_level(key_base_ + key_parts_, place);
    } else if (c == '=') {
      in_key_ = false;
      value_depth_ = key_base_ + std::max(key_parts_, 1);
    } else if (c == kCloseList && in_header_) {
      if (peek() == kCloseList) step();
      header_parts_ = std::max(key_parts_, 1);
      in_header_ = false;
      in_key_ = false;  // only a comment may follow
      value_depth_ = header_parts_;
    } else if (c == kCloseTable && !open_.empty() && open_.back().bracket == kOpenTable) {
      close();
    } else if (c == ',' && !open_.empty() && open_.back().bracket == kOpenTable) {
      key_parts_ = 0;
      key_base_ = open_.back().depth;
    } else if (is_bare_key_character(c)) {
      count_key_part(place);
    }
  }

  // "[" or "[[" at the start of a line: a table header.
  void open_header() {
    step();
    if (peek() == kOpenList) step();
    in_header_ = true;
    key_base_ = 0;
    key_parts_ = 0;
  }

  void value_character(char c) {
    const SourcePlace place = here();
    step();
    if (c == kOpenList || c == kOpenTable) {
      const int depth = value_depth_ + 1;
      enter_level(depth, place);
      open_.push_back({c, depth});
      value_depth_ = depth;
      if (c == kOpenTable) {
        in_key_ = true;
        key_base_ = depth;
        key_parts_ = 0;
      }
    } else if ((c == kCloseList || c == kCloseTable) && !open_.empty() &&
               open_.back().bracket == (c == kCloseList ? kOpenList : kOpenTable)) {
      close();
    } else if (c == ',' && !open_.empty()) {
      if (open_.back().bracket == kOpenTable) {
        in_key_ = true;
        key_base_ = open_.back().depth;
        key_parts_ = 0;
      } else {
        value_depth_ = open_.back().depth;
      }
    }
  }

  // What follows a closed list or table belongs to the one that holds it.
  void close() {
    open_.pop_back();
    in_key_ = false;
    if (!open_.empty()) value_depth_ = open_.back().depth;
  }

  void skip_comment() {
    while (!at_end() && peek() != kLineFeed && !problem_) step();
  }

  void skip_string(char quote) {
    const bool multi_line = peek(1) == quote && peek(2) == quote;
    const OpenText text{here(), std::string(multi_line ? kTripleQuote : 1, quote), multi_line};
    if (multi_line) {
      for (std::size_t k = 0; k < kTripleQuote; ++k) step();
    } else {
      step();
    }
    while (!at_end() && !problem_) {
      const char c = peek();
      if (c == kLineFeed && !multi_line) {
        left_open(text);
        return;
      }
      if (c == kEscape && quote == kBasicQuote) {
        step();
        if (!at_end() && (multi_line || peek() != kLineFeed)) step();
        continue;
      }
      if (c != quote) {
        step();
        continue;
      }
      if (!multi_line) {
        step();
        return;
      }
      std::size_t run = 0;
      while (peek(run) == quote) ++run;
      for (std::size_t k = 0; k < run; ++k) step();
      if (run >= kTripleQuote) return;
    }
    if (at_end()) left_open(text);
  }

  void left_open(const OpenText& text) {
    if (!open_text_) open_text_ = text;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
  std::optional<CatalogProblem> problem_;
  std::optional<OpenText> open_text_;

  std::vector<Open> open_;
  bool in_key_ = true;      // at a key, not a value
  bool in_header_ = false;  // between a table header's brackets
  int header_parts_ = 0;    // the parts of the last table header
  int key_base_ = 0;        // how deep the key being read starts
  int key_parts_ = 0;       // its parts so far
  int value_depth_ = 0;     // the depth of a value here
};

}  // namespace

std::optional<CatalogProblem> catalog_bounds_problem(std::string_view text) {
  return BoundsScan(text).run();
}

std::optional<OpenText> first_open_text(std::string_view text) {
  BoundsScan scan(text);
  scan.run();
  return scan.open_text();
}

}  // namespace content
