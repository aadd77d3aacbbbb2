#include "tools/vorne_issue/catalog_writer.h"

#include <string_view>

#include "content/catalog_file.h"
#include "content/catalog_layout.h"
#include "content/issue_catalog.h"
#include "platform/cp437.h"

namespace vorne_issue {
namespace {

namespace key = content::catalog_key;
namespace layout = content::layout;

constexpr std::string_view kHeading =
    R"(# The catalog of an issue: the menu bar, its menus and their items. The
# reader reads it from {file} in the issue's directory; "vorne-issue check"
# checks it. Texts are UTF-8 and must be characters of code page 437.
#
# The name is the issue's as the web page's title shows it; the reader's
# screens do not show it.
#
# Left out, a bar entry's column is five cells after the entry before it (the
# first at column 6); a box's width is its longest label + 2 (at least 18),
# its title the bar entry's name, centred, standing over the entry on the bar
# (box_column), its bottom_row one blank row under the items.
#
# An item opens an article (article, marker), shows a picture and then opens
# an article (picture, article, marker), or sets the background (background).
)";

// The catalog's texts are code page 437 bytes.
std::string quoted_text(std::string_view cp437) {
  return content::catalog_text(platform::cp437::text_to_utf8(cp437));
}

class Writer {
 public:
  void text(std::string_view name, std::string_view value) { line(name, quoted_text(value)); }
  void number(std::string_view name, int value) { line(name, std::to_string(value)); }
  void flag(std::string_view name, bool value) { line(name, value ? "true" : "false"); }
  void table_header(std::string_view header) { out_ += "\n" + std::string(header) + "\n"; }
  void comment(std::string_view comment) { out_ += "# " + std::string(comment) + "\n"; }
  void raw(std::string_view text) { out_ += text; }
  std::string take() { return std::move(out_); }

 private:
  void line(std::string_view name, const std::string& value) {
    out_ += std::string(name) + " = " + value + "\n";
  }
  std::string out_;
};

void write_item(Writer& out, const content::CatalogItem& item) {
  out.table_header("[[menu.item]]");
  out.text(key::kLabel, item.label);
  if (item.highlighted_label) out.text(key::kHighlightedLabel, *item.highlighted_label);
  switch (item.action) {
    case content::ItemAction::kShowPictureThenArticle:
      out.text(key::kPicture, item.picture);
      [[fallthrough]];
    case content::ItemAction::kOpenArticle:
      out.text(key::kArticle, item.file);
      out.text(key::kMarker, item.marker);
      break;
    case content::ItemAction::kSetBackground:
      out.text(key::kBackground, item.file);
      break;
  }
}

void write_menu(Writer& out, const content::CatalogMenu& menu, const content::BarEntry& entry,
                const content::BarEntry* previous) {
  out.table_header("[[menu]]");
  out.comment("the box: columns " + std::to_string(menu.x) + "-" +
              std::to_string(layout::box_right_column(menu.x, menu.width)) + ", rows " +
              std::to_string(layout::kBoxTopRow) + "-" + std::to_string(menu.bottom_row));
  out.text(key::kName, entry.text);
  if (entry.column != layout::default_bar_column(previous)) out.number(key::kColumn, entry.column);
  // The title as it stands, when the name centred is not it.
  const bool own_title = menu.title != layout::title_cells(entry.text, menu.width);
  const std::string_view title = own_title ? std::string_view(menu.title) : entry.text;
  if (menu.width != layout::default_width(title, menu.items)) out.number(key::kWidth, menu.width);
  if (own_title) out.text(key::kTitle, menu.title);
  if (menu.x != layout::default_box_column(entry.column, menu.title, menu.width)) {
    out.number(key::kBoxColumn, menu.x);
  }
  if (menu.bottom_row != layout::default_bottom_row(menu.items.size())) {
    out.number(key::kBottomRow, menu.bottom_row);
  }
  if (menu.escape_reloads_background) out.flag(key::kEscapeReloadsBackground, true);
  for (const content::CatalogItem& item : menu.items) write_item(out, item);
}

}  // namespace

std::string catalog_file_heading() {
  constexpr std::string_view kFileMark = "{file}";
  std::string heading(kHeading);
  heading.replace(heading.find(kFileMark), kFileMark.size(), content::kCatalogFileName);
  return heading;
}

std::string catalog_file_text(const content::Catalog& catalog) {
  Writer out;
  out.raw(catalog_file_heading() + "\n");
  if (!catalog.name.empty()) out.text(key::kIssueName, catalog.name);
  out.text(key::kTitleImage, catalog.title_image);
  out.text(key::kBanner, catalog.banner);
  const content::BarEntry& quit = catalog.bar.back();
  const content::BarEntry* before_quit =
      catalog.bar.size() > 1 ? &catalog.bar[catalog.bar.size() - 2] : nullptr;
  if (quit.text != content::kDefaultQuitText) out.text(key::kQuit, quit.text);
  if (quit.column != layout::default_bar_column(before_quit)) {
    out.number(key::kQuitColumn, quit.column);
  }
  for (std::size_t k = 0; k < catalog.menus.size(); ++k) {
    write_menu(out, catalog.menus[k], catalog.bar[k], k > 0 ? &catalog.bar[k - 1] : nullptr);
  }
  return out.take();
}

}  // namespace vorne_issue
