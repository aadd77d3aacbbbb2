#include "content/catalog_suggestions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "content/catalog_file.h"
#include "platform/ascii.h"

namespace content::suggest {
namespace {

namespace key = catalog_key;

constexpr std::string_view kSeparators = "/\\";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kParent = "..";
constexpr std::string_view kSelf = ".";
constexpr std::string_view kDriveMark = ":";

const toml::array* tables_at(const toml::table& table, std::string_view name) {
  const toml::node* node = table.get(name);
  return node ? node->as_array() : nullptr;
}

// Each table of an array of tables, as [[menu]] or [[menu.item]] make; what
// is no table is passed over.
template <typename Visit>
void each_table(const toml::table& table, std::string_view name, Visit visit) {
  const toml::array* array = tables_at(table, name);
  if (!array) return;
  for (const toml::node& element : *array) {
    if (const toml::table* each = element.as_table()) visit(*each);
  }
}

std::optional<std::string_view> text_at(const toml::table& table, std::string_view name) {
  const toml::node* node = table.get(name);
  if (!node || !node->is_string()) return std::nullopt;
  return std::string_view(node->as_string()->get());
}

// The first text the key has in an item of the menu.
std::optional<std::string_view> first_in_items(const toml::table& menu, std::string_view name) {
  std::optional<std::string_view> found;
  each_table(menu, key::kItem, [&](const toml::table& item) {
    if (!found) found = text_at(item, name);
  });
  return found;
}

std::optional<std::string_view> first_in_catalog(const toml::table& catalog,
                                                 std::string_view name) {
  std::optional<std::string_view> found;
  each_table(catalog, key::kMenu, [&](const toml::table& menu) {
    if (!found) found = first_in_items(menu, name);
  });
  return found;
}

std::optional<std::string> as_text(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  return catalog_text(*text);
}

}  // namespace

std::optional<std::string> title_image(const toml::table& catalog) {
  return as_text(first_in_catalog(catalog, key::kBackground));
}

std::optional<std::string> article(const toml::table& catalog, const toml::table& menu) {
  if (std::optional<std::string> own = as_text(first_in_items(menu, key::kArticle))) return own;
  return as_text(first_in_catalog(catalog, key::kArticle));
}

std::string marker(const toml::table& catalog, std::string_view file, std::string_view fallback) {
  std::vector<std::string> taken;
  each_table(catalog, key::kMenu, [&](const toml::table& menu) {
    each_table(menu, key::kItem, [&](const toml::table& item) {
      const std::optional<std::string_view> marker = text_at(item, key::kMarker);
      if (marker && text_at(item, key::kArticle) == file) taken.emplace_back(*marker);
    });
  });
  // The others' words before a number, else the fallback's.
  std::string_view pattern = fallback;
  if (!taken.empty() && taken.front().find_last_not_of(kDigits) + 1 < taken.front().size()) {
    pattern = taken.front();
  }
  const std::string_view words = pattern.substr(0, pattern.find_last_not_of(kDigits) + 1);
  for (std::size_t number = 1;; ++number) {
    const std::string candidate = std::string(words) + std::to_string(number);
    if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) {
      return catalog_text(candidate);
    }
  }
}

std::optional<std::string> label(const toml::table& item) {
  return as_text(text_at(item, key::kHighlightedLabel));
}

std::optional<std::string> name(const toml::table& menu) {
  return as_text(text_at(menu, key::kTitle));
}

std::optional<std::string> retyped(const toml::node& value, toml::node_type type) {
  if (type == toml::node_type::integer && value.is_string()) {
    const std::string& text = value.as_string()->get();
    std::int64_t number = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (failure == std::errc() && end == text.data() + text.size()) return std::to_string(number);
  }
  if (type == toml::node_type::string && value.is_integer()) {
    return catalog_text(std::to_string(value.as_integer()->get()));
  }
  if (type == toml::node_type::boolean && value.is_string()) {
    const std::string flag = platform::ascii::lowered(value.as_string()->get());
    if (flag == "true" || flag == "false") return flag;
  }
  return std::nullopt;
}

std::optional<std::string> within_folder(std::string_view name) {
  const std::size_t separator = name.find_last_of(kSeparators);
  std::string_view last = separator == std::string_view::npos ? name : name.substr(separator + 1);
  if (last.find(kDriveMark) == 1) last.remove_prefix(2);
  if (last.empty() || last == kParent || last == kSelf) return std::nullopt;
  return catalog_text(last);
}

}  // namespace content::suggest
