#include "content/catalog_file.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

#include "console/file_name.h"
#include "content/catalog_bounds.h"
#include "content/catalog_layout.h"
#include "content/catalog_suggestions.h"
#include "content/toml_library.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace content {
namespace {

namespace key = catalog_key;

// What a key takes, and a value as a maker might write it: a text without
// its quotes, an array of tables as its header. The texts are placeholders,
// for a file that has nothing of its own to suggest.
struct KeyRule {
  std::string_view name;
  toml::node_type type;
  std::string_view example;
};

constexpr toml::node_type kText = toml::node_type::string;
constexpr toml::node_type kNumber = toml::node_type::integer;
constexpr toml::node_type kFlag = toml::node_type::boolean;
constexpr toml::node_type kTables = toml::node_type::array;

constexpr KeyRule kIssueName{key::kIssueName, kText, "Harbour Lights"};
constexpr KeyRule kTitleImage{key::kTitleImage, kText, "cover.dat"};
constexpr KeyRule kBanner{key::kBanner, kText, "Thanks for reading!"};
constexpr KeyRule kQuit{key::kQuit, kText, "Quit"};
constexpr KeyRule kQuitColumn{key::kQuitColumn, kNumber, "72"};
constexpr KeyRule kMenu{key::kMenu, kTables, "[[menu]]"};
constexpr KeyRule kCatalogKeys[] = {kIssueName, kTitleImage, kBanner, kQuit, kQuitColumn, kMenu};

constexpr KeyRule kName{key::kName, kText, "Articles"};
constexpr KeyRule kColumn{key::kColumn, kNumber, "23"};
constexpr KeyRule kBoxColumn{key::kBoxColumn, kNumber, "15"};
constexpr KeyRule kWidth{key::kWidth, kNumber, "20"};
constexpr KeyRule kTitle{key::kTitle, kText, "Articles"};
constexpr KeyRule kBottomRow{key::kBottomRow, kNumber, "11"};
constexpr KeyRule kEscapeReloads{key::kEscapeReloadsBackground, kFlag, "true"};
constexpr KeyRule kItem{key::kItem, kTables, "[[menu.item]]"};
constexpr KeyRule kMenuKeys[] = {kName,  kColumn,    kBoxColumn,     kWidth,
                                 kTitle, kBottomRow, kEscapeReloads, kItem};

constexpr KeyRule kLabel{key::kLabel, kText, "My article"};
constexpr KeyRule kHighlightedLabel{key::kHighlightedLabel, kText, "MY ARTICLE"};
constexpr KeyRule kArticle{key::kArticle, kText, "stories.dat"};
constexpr KeyRule kMarker{key::kMarker, kText, "Begin1"};
constexpr KeyRule kPicture{key::kPicture, kText, "picture.dat"};
constexpr KeyRule kBackground{key::kBackground, kText, "backdrop.dat"};
constexpr KeyRule kItemKeys[] = {kLabel,  kHighlightedLabel, kArticle,
                                 kMarker, kPicture,          kBackground};
// The label of an item that sets the background, when it has none.
constexpr std::string_view kBackgroundLabel = "Another background";

std::string example_of(const KeyRule& rule) {
  return rule.type == kText ? catalog_text(rule.example) : std::string(rule.example);
}

// Far beyond any screen, small enough for every sum of places.
constexpr std::int64_t kLargestNumber = 100000;

SourcePlace place_of(const toml::source_region& region) {
  return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

std::string in_quotes(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// A text of the catalog after it was turned into the PC's character set.
std::string pc_text_in_quotes(std::string_view cp437) {
  return in_quotes(platform::cp437::text_to_utf8(cp437));
}

std::string kind_of(toml::node_type type) {
  switch (type) {
    case toml::node_type::string:
      return "a text";
    case toml::node_type::integer:
      return "a whole number";
    case toml::node_type::floating_point:
      return "a number with a point";
    case toml::node_type::boolean:
      return "true or false";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "a list";
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time:
      return "a date or time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

using platform::utf8::code_point_name;

// A text of the catalog in the PC's character set, or why it cannot be.
std::optional<std::string> cp437_text(std::string_view utf8, std::string* refusal) {
  constexpr char32_t kFirstPrintable = 0x20;
  constexpr char32_t kDelete = 0x7F;
  std::string bytes;
  while (!utf8.empty()) {
    const platform::utf8::Decoded decoded = platform::utf8::decode(utf8);
    const char32_t c = decoded.code_point;
    const std::string shown = std::string(utf8.substr(0, decoded.length));
    utf8.remove_prefix(decoded.length);
    if (c < kFirstPrintable || c == kDelete) {
      *refusal = "holds the control character " + code_point_name(c) +
                 ", which the reader would not print as a character: leave it out";
      return std::nullopt;
    }
    const std::optional<std::uint8_t> byte = platform::cp437::from_unicode(c);
    if (!byte) {
      *refusal = "holds " + in_quotes(shown) + " (" + code_point_name(c) +
                 "), which is no printable character of the PC's character set (code page "
                 "437): use another";
      return std::nullopt;
    }
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

// A value the file may state, with its place (its table's, when left out).
template <typename T>
struct Stated {
  std::optional<T> value;
  SourcePlace place;
};

// A table of the file: the catalog, a menu or an item.
struct Table {
  const toml::table& table;
  SourcePlace place;
  std::string_view what;  // "the catalog", "this menu", "this item"
};

struct MenuDraft {
  SourcePlace place;
  Stated<std::string> name;
  Stated<int> column, box_column, width, bottom_row;
  Stated<std::string> title;
  bool escape_reloads_background = false;
  std::vector<CatalogItem> items;
  std::vector<ItemPlaces> item_places;
};

// Why a file name leaves the issue's folder by its spelling; none when it stays.
std::optional<std::string_view> spelled_way_out(std::string_view name) {
  switch (console::name_reach(name)) {
    case console::NameReach::kFromRoot:
      return "starts at the root of the disk";
    case console::NameReach::kDrive:
      return "names a drive";
    case console::NameReach::kUpAndOut:
      return "leads out of the issue's folder by \"..\"";
    case console::NameReach::kWithin:
      break;
  }
  return std::nullopt;
}

class CatalogReader {
 public:
  explicit CatalogReader(LinkCheck leads_outside) : leads_outside_(leads_outside) {}

  CatalogReading read(std::string_view text) {
    if (std::optional<CatalogProblem> refused = catalog_bounds_problem(text)) {
      problems_.push_back(std::move(*refused));
      return take();
    }
    toml::table document;
    try {
      document = toml::parse(text);
    } catch (const toml::parse_error& failure) {
      tell_syntax_error(text, failure);
      return take();
    }
    document_ = &document;
    const Table top{document, {1, 1}, "the catalog"};
    refuse_unknown_keys(top, kCatalogKeys);
    Catalog catalog;
    const Stated<std::string> name = text_value(top, kIssueName, false);
    const Stated<std::string> title_image = file_value(top, kTitleImage, true);
    const Stated<std::string> banner = text_value(top, kBanner, true);
    Stated<std::string> quit = text_value(top, kQuit, false);
    const Stated<int> quit_column = number_value(top, kQuitColumn);
    // The name's place is kept only when the file states a name.
    if (name.value) places_.name = name.place;
    places_.title_image = title_image.place;
    catalog.name = name.value.value_or("");
    catalog.title_image = title_image.value.value_or("");
    catalog.banner = banner.value.value_or("");

    std::vector<MenuDraft> drafts;
    for (const Table& menu : tables(top, kMenu, true)) drafts.push_back(read_menu(menu));
    if (!quit.value) quit.value = std::string(kDefaultQuitText);

    std::vector<std::pair<Stated<std::string>, Stated<int>>> entries;
    for (const MenuDraft& draft : drafts) entries.emplace_back(draft.name, draft.column);
    entries.emplace_back(quit, quit_column);
    catalog.bar = place_bar(entries);
    for (std::size_t k = 0; k < drafts.size(); ++k) {
      catalog.menus.push_back(build_menu(drafts[k], catalog.bar[k]));
      places_.menus.push_back(
          {drafts[k].name.place, drafts[k].title.place, std::move(drafts[k].item_places)});
    }
    CatalogReading reading = take();
    if (reading.problems.empty()) reading.catalog = std::move(catalog);
    return reading;
  }

 private:
  CatalogReading take() { return {std::nullopt, std::move(places_), std::move(problems_)}; }

  void problem(SourcePlace place, std::string message) {
    problems_.push_back({place, std::move(message)});
  }

  // A text left open is told at its start: the library stops only at the
  // line end it cannot take in a text, or at the end of the file.
  void tell_syntax_error(std::string_view text, const toml::parse_error& failure) {
    const SourcePlace at = place_of(failure.source());
    const std::string_view description = failure.description();
    const std::optional<OpenText> open = first_open_text(text);
    const auto within = [&](const OpenText& open) {
      const SourcePlace& start = open.start;
      if (open.multi_line)
        return std::pair(at.line, at.column) >= std::pair(start.line, start.column);
      return at.line == start.line && at.column >= start.column;
    };
    if (open && description.find("string") != std::string_view::npos && within(*open)) {
      problem(open->start, "the text is not closed: end it with " + open->closing +
                               (open->multi_line ? "" : " on the same line"));
      return;
    }
    problem(at, std::string(description) + " (see the TOML syntax: key = value)");
  }

  // Each in the order the file has them (the table keeps its keys sorted).
  void refuse_unknown_keys(const Table& table, std::span<const KeyRule> rules) {
    std::string names;
    for (const KeyRule& rule : rules) names += (names.empty() ? "" : ", ") + std::string(rule.name);
    std::vector<CatalogProblem> unknown;
    for (const auto& entry : table.table) {
      const toml::key& name = entry.first;
      const auto known = [&](const KeyRule& rule) { return rule.name == name.str(); };
      if (std::none_of(rules.begin(), rules.end(), known)) {
        unknown.push_back({place_of(name.source()), "unknown key " + in_quotes(name.str()) +
                                                        " in " + std::string(table.what) +
                                                        ": the keys there are " + names});
      }
    }
    std::stable_sort(unknown.begin(), unknown.end(), [](const auto& a, const auto& b) {
      return std::pair(a.place.line, a.place.column) < std::pair(b.place.line, b.place.column);
    });
    problems_.insert(problems_.end(), unknown.begin(), unknown.end());
  }

  // What a needed key left out would be: the maker's own where the file
  // has something to go on.
  std::string left_out_value(const Table& table, const KeyRule& rule) const {
    std::optional<std::string> own;
    if (rule.name == key::kTitleImage) own = suggest::title_image(*document_);
    if (rule.name == key::kName) own = suggest::name(table.table);
    if (rule.name == key::kLabel) {
      own = suggest::label(table.table);
      if (!own && table.table.contains(key::kBackground)) own = catalog_text(kBackgroundLabel);
    }
    return own.value_or(example_of(rule));
  }

  // A text as the file states it, before it is read; empty for none.
  static std::string_view stated_text(const Table& table, const KeyRule& rule) {
    const toml::node* node = table.table.get(rule.name);
    return node && node->is_string() ? std::string_view(node->as_string()->get())
                                     : std::string_view();
  }

  // The key's value when it is of the kind the rule asks for; a problem when
  // it is of another, or when it is left out but needed.
  const toml::node* value_of(const Table& table, const KeyRule& rule, bool needed,
                             SourcePlace* place) {
    *place = table.place;
    const auto found = table.table.find(rule.name);
    if (found == table.table.end()) {
      if (needed) {
        problem(table.place, std::string(table.what) + " has no " + std::string(rule.name) +
                                 ": add " + std::string(rule.name) + " = " +
                                 left_out_value(table, rule));
      }
      return nullptr;
    }
    *place = place_of(found->first.source());
    const std::string name(rule.name);
    const std::string kind = kind_of(found->second.type());
    if (found->second.type() != rule.type && rule.type == kTables) {
      problem(*place,
              name + " is " + kind + "; write each " + name + " as " + std::string(rule.example));
      return nullptr;
    }
    if (found->second.type() != rule.type) {
      problem(*place, name + " is " + kind + "; it takes " + kind_of(rule.type) + ", as in " +
                          name + " = " +
                          suggest::retyped(found->second, rule.type).value_or(example_of(rule)));
      return nullptr;
    }
    return &found->second;
  }

  Stated<std::string> text_value(const Table& table, const KeyRule& rule, bool needed) {
    Stated<std::string> stated;
    const toml::node* node = value_of(table, rule, needed, &stated.place);
    if (!node) return stated;
    std::string refusal;
    stated.value = cp437_text(node->as_string()->get(), &refusal);
    if (!stated.value) problem(stated.place, std::string(rule.name) + " " + refusal);
    return stated;
  }

  // A file of the issue: in its folder or a folder within it.
  Stated<std::string> file_value(const Table& table, const KeyRule& rule, bool needed) {
    Stated<std::string> stated = text_value(table, rule, needed);
    if (!stated.value) return stated;
    const std::string name = platform::cp437::text_to_utf8(*stated.value);
    const std::string said = std::string(rule.name) + " " + in_quotes(name) + " ";
    if (const std::optional<std::string_view> way_out = spelled_way_out(*stated.value)) {
      problem(stated.place, said + std::string(*way_out) +
                                ": name the file from the issue's folder (a folder within it "
                                "is fine), as in " +
                                std::string(rule.name) + " = " +
                                suggest::within_folder(name).value_or(example_of(rule)));
    } else if (leads_outside_ && leads_outside_(*stated.value)) {
      problem(stated.place, said +
                                "leads out of the issue's folder through a link: put the file "
                                "itself in the folder or a folder within it");
    }
    return stated;
  }

  Stated<int> number_value(const Table& table, const KeyRule& rule) {
    Stated<int> stated;
    const toml::node* node = value_of(table, rule, false, &stated.place);
    if (!node) return stated;
    const std::int64_t number = node->as_integer()->get();
    if (number < -kLargestNumber || number > kLargestNumber) {
      problem(stated.place, std::string(rule.name) + " " + std::to_string(number) +
                                " is far off the screen: rows and columns count from 1");
      return stated;
    }
    stated.value = static_cast<int>(number);
    return stated;
  }

  bool flag_value(const Table& table, const KeyRule& rule) {
    SourcePlace place;
    const toml::node* node = value_of(table, rule, false, &place);
    return node && node->as_boolean()->get();
  }

  // The tables of an array of tables, as [[menu]] or [[menu.item]] make.
  std::vector<Table> tables(const Table& table, const KeyRule& rule, bool needed) {
    SourcePlace place;
    const toml::node* node = value_of(table, rule, false, &place);
    std::vector<Table> found;
    const bool stated = table.table.contains(rule.name);
    if (!node || node->as_array()->empty()) {
      if (needed && (!stated || node)) {
        problem(table.place, std::string(table.what) + " has no " + std::string(rule.name) +
                                 ": add one with " + std::string(rule.example));
      }
      return found;
    }
    const toml::array& array = *node->as_array();
    if (!array.is_array_of_tables()) {
      problem(place, std::string(rule.name) +
                         " is a list of other things than tables: write each " +
                         std::string(rule.name) + " as " + std::string(rule.example));
      return found;
    }
    for (const toml::node& element : array) {
      const std::string_view what = rule.name == key::kMenu ? "this menu" : "this item";
      found.push_back({*element.as_table(), place_of(element.source()), what});
    }
    return found;
  }

  MenuDraft read_menu(const Table& menu) {
    refuse_unknown_keys(menu, kMenuKeys);
    MenuDraft draft;
    draft.place = menu.place;
    draft.name = text_value(menu, kName, true);
    draft.column = number_value(menu, kColumn);
    draft.box_column = number_value(menu, kBoxColumn);
    draft.width = number_value(menu, kWidth);
    draft.title = text_value(menu, kTitle, false);
    draft.bottom_row = number_value(menu, kBottomRow);
    draft.escape_reloads_background = flag_value(menu, kEscapeReloads);
    for (const Table& item : tables(menu, kItem, false)) {
      ItemPlaces places;
      draft.items.push_back(read_item(menu, item, &places));
      draft.item_places.push_back(places);
    }
    return draft;
  }

  CatalogItem read_item(const Table& menu, const Table& item, ItemPlaces* places) {
    refuse_unknown_keys(item, kItemKeys);
    places->item = item.place;
    const Stated<std::string> label = text_value(item, kLabel, true);
    const Stated<std::string> highlighted = text_value(item, kHighlightedLabel, false);
    const Stated<std::string> article = file_value(item, kArticle, false);
    const Stated<std::string> marker = text_value(item, kMarker, false);
    const Stated<std::string> picture = file_value(item, kPicture, false);
    const Stated<std::string> background = file_value(item, kBackground, false);
    places->label = label.place;
    places->highlighted_label = highlighted.place;
    places->picture = picture.place;
    places->file = background.value ? background.place : article.place;

    CatalogItem result{.label = label.value.value_or(""), .highlighted_label = highlighted.value};
    if (background.value) {
      if (article.value || marker.value || picture.value) {
        problem(item.place,
                "this item both sets the background and opens an article: keep background, or "
                "article and marker");
      }
      result.action = ItemAction::kSetBackground;
      result.file = *background.value;
    } else if (article.value) {
      if (!marker.value) {
        problem(item.place,
                "this item opens the article file " + pc_text_in_quotes(*article.value) +
                    " but has no marker: add marker = " +
                    suggest::marker(*document_, stated_text(item, kArticle), kMarker.example) +
                    ", the line its article starts at");
      }
      result.action =
          picture.value ? ItemAction::kShowPictureThenArticle : ItemAction::kOpenArticle;
      result.file = *article.value;
      result.marker = marker.value.value_or("");
      result.picture = picture.value.value_or("");
    } else if (marker.value || picture.value) {
      problem(item.place,
              std::string(marker.value ? key::kMarker : key::kPicture) +
                  " goes with an article: add article = " +
                  suggest::article(*document_, menu.table).value_or(example_of(kArticle)) +
                  ", the file that holds it");
    } else if (label.value) {
      problem(item.place,
              "this item does nothing: give it article and marker to open an article, or "
              "background to set the background image");
    }
    return result;
  }

  // The bar's entries in order, each where its column says or after the one
  // before it; a problem for each that does not fit.
  std::vector<BarEntry> place_bar(
      const std::vector<std::pair<Stated<std::string>, Stated<int>>>& entries) {
    std::vector<BarEntry> bar;
    // Each entry comes after the one before it: once one does not fit, every
    // later one would only report the same problem again.
    const std::size_t told = problems_.size();
    for (const auto& [text, column] : entries) {
      const BarEntry* previous = bar.empty() ? nullptr : &bar.back();
      BarEntry entry{text.value.value_or(""),
                     column.value.value_or(layout::default_bar_column(previous))};
      const SourcePlace place = column.value ? column.place : text.place;
      const std::string name = pc_text_in_quotes(entry.text);
      if (!text.value || problems_.size() > told) {
        // Already reported.
      } else if (entry.text.empty()) {
        problem(text.place, "a bar entry without text cannot be seen: give it a name");
      } else if (entry.column < 1) {
        problem(place, "column " + std::to_string(entry.column) +
                           " is off the screen: columns count from 1");
      } else if (previous && entry.column <= layout::last_column(*previous)) {
        problem(place, "the bar entry " + name + " at column " + std::to_string(entry.column) +
                           " runs into " + pc_text_in_quotes(previous->text) +
                           ", which takes columns " + std::to_string(previous->column) + "-" +
                           std::to_string(layout::last_column(*previous)) + ": column = " +
                           std::to_string(layout::last_column(*previous) + 2) + " or more");
      } else if (layout::last_column(entry) > layout::kScreenColumns) {
        const int rightmost = layout::kScreenColumns - static_cast<int>(entry.text.size()) + 1;
        problem(place, "the bar entry " + name + " takes columns " + std::to_string(entry.column) +
                           "-" + std::to_string(layout::last_column(entry)) + ", past column " +
                           std::to_string(layout::kScreenColumns) +
                           ": column = " + std::to_string(rightmost) +
                           " at most fits it, with the entries before it moved left or shortened");
      }
      bar.push_back(std::move(entry));
    }
    return bar;
  }

  // The text that makes a box wider than the screen, told where it stands.
  void tell_widest_text(const MenuDraft& draft, const CatalogMenu& menu, std::string_view title,
                        const std::string& name) {
    struct Text {
      std::string_view what, text;
      int margin;
      SourcePlace place;
    };
    std::vector<Text> texts;
    if (draft.title.value) {
      texts.push_back({key::kTitle, title, 0, draft.title.place});
    } else {
      texts.push_back({"name, the box's title,", title, 0, draft.name.place});
    }
    for (std::size_t k = 0; k < menu.items.size(); ++k) {
      const CatalogItem& item = menu.items[k];
      const ItemPlaces& places = draft.item_places[k];
      texts.push_back({key::kLabel, item.label, layout::kLabelMargin, places.label});
      if (item.highlighted_label) {
        texts.push_back({"highlighted label", *item.highlighted_label, layout::kLabelMargin,
                         places.highlighted_label});
      }
    }
    const auto widest = std::find_if(texts.begin(), texts.end(), [&](const Text& text) {
      return static_cast<int>(text.text.size()) + text.margin == menu.width;
    });
    if (widest == texts.end()) return;
    const int room = layout::widest_box() - widest->margin;
    problem(widest->place,
            "the " + std::string(widest->what) + " " + pc_text_in_quotes(widest->text) + " is " +
                std::to_string(widest->text.size()) + " characters" +
                (widest->margin > 0 ? ", with a blank either side" : "") + ": the box of " + name +
                " would be " + std::to_string(menu.width) + " cells wide, and the screen holds " +
                std::to_string(layout::widest_box()) + ": shorten it to " + std::to_string(room) +
                " characters at most");
  }

  CatalogMenu build_menu(MenuDraft& draft, const BarEntry& entry) {
    const std::string name = pc_text_in_quotes(entry.text);
    CatalogMenu menu{.items = std::move(draft.items),
                     .escape_reloads_background = draft.escape_reloads_background};
    const std::size_t count = menu.items.size();
    if (count > layout::kMostItems) {
      problem(draft.item_places[layout::kMostItems].item,
              "the menu " + name + " has " + std::to_string(count) + " items; a box holds " +
                  std::to_string(layout::kMostItems) + " at most: move the rest to another menu");
    } else if (count < layout::kFewestItems) {
      problem(draft.place, "the menu " + name + " has " + std::to_string(count) +
                               (count == 1 ? " item" : " items") + "; a menu holds " +
                               std::to_string(layout::kFewestItems) + " to " +
                               std::to_string(layout::kMostItems) + ": add [[menu.item]] tables");
    }

    const std::string title = draft.title.value.value_or(entry.text);
    const int widest = layout::widest_box();
    if (draft.width.value) {
      menu.width = *draft.width.value;
      if (menu.width < 1 || menu.width > widest) {
        problem(draft.width.place, "width " + std::to_string(menu.width) +
                                       " does not fit the screen: from 1 to " +
                                       std::to_string(widest));
        return menu;
      }
    } else {
      menu.width = layout::default_width(title, menu.items);
      if (menu.width > widest) {
        tell_widest_text(draft, menu, title, name);
        return menu;
      }
    }
    menu.title = layout::title_cells(title, menu.width);

    if (draft.box_column.value) {
      menu.x = *draft.box_column.value;
      const int right = layout::box_right_column(menu.x, menu.width);
      if (menu.x < 1) {
        problem(draft.box_column.place, "box_column " + std::to_string(menu.x) +
                                            " is off the screen: columns count from 1");
      } else if (right > layout::kScreenColumns) {
        problem(draft.box_column.place,
                "the box of " + name + " takes columns " + std::to_string(menu.x) + "-" +
                    std::to_string(right) + ", past column " +
                    std::to_string(layout::kScreenColumns) +
                    ": box_column = " + std::to_string(menu.x - (right - layout::kScreenColumns)) +
                    " at most fits it, or a smaller width");
      }
    } else {
      menu.x = layout::default_box_column(entry.column, menu.title, menu.width);
    }

    if (draft.bottom_row.value) {
      menu.bottom_row = *draft.bottom_row.value;
      const int least = layout::least_bottom_row(count);
      if (menu.bottom_row < least) {
        problem(draft.bottom_row.place,
                "bottom_row " + std::to_string(menu.bottom_row) + " would cut the box of " + name +
                    " above its last item (row " + std::to_string(least - 1) +
                    "): bottom_row = " + std::to_string(least) + " or more");
      } else if (menu.bottom_row > layout::kLowestBottomRow) {
        problem(draft.bottom_row.place,
                "bottom_row " + std::to_string(menu.bottom_row) +
                    ": the line end after the box's bottom border would scroll the screen: " +
                    std::to_string(layout::kLowestBottomRow) + " at most");
      }
    } else {
      menu.bottom_row = layout::default_bottom_row(count);
    }
    return menu;
  }

  LinkCheck leads_outside_;
  const toml::table* document_ = nullptr;
  CatalogPlaces places_;
  std::vector<CatalogProblem> problems_;
};

}  // namespace

std::string catalog_text(std::string_view utf8) {
  std::string text = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

CatalogReading read_catalog(std::string_view text, LinkCheck leads_outside) {
  return CatalogReader(leads_outside).read(text);
}

}  // namespace content
