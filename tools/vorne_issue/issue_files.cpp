#include "tools/vorne_issue/issue_files.h"

#include <algorithm>

#include "platform/cp437.h"

namespace vorne_issue {
namespace {

// Menu names, labels, markers and the lines of articles are text in the
// PC's character set, quoted in messages as their glyphs.
using platform::cp437::text_to_utf8;

template <typename Use>
Use* find_use(std::vector<Use>& uses, std::string_view file) {
  const auto found =
      std::find_if(uses.begin(), uses.end(), [&](const Use& use) { return use.file == file; });
  return found == uses.end() ? nullptr : &*found;
}

void add_image(std::vector<ImageFileUse>& images, ImageFileUse use) {
  if (!find_use(images, use.file)) images.push_back(use);
}

bool opens_article(const content::CatalogItem& item) {
  return item.action != content::ItemAction::kSetBackground;
}

// The places of an item; none for a catalog that is not a file.
content::ItemPlaces item_places(const content::CatalogPlaces& places, std::size_t menu,
                                std::size_t item) {
  if (menu >= places.menus.size() || item >= places.menus[menu].items.size()) return {};
  return places.menus[menu].items[item];
}

}  // namespace

std::vector<ArticleFileUse> article_files(const content::Catalog& catalog,
                                          const content::CatalogPlaces& places) {
  std::vector<ArticleFileUse> files;
  for (std::size_t menu = 0; menu < catalog.menus.size(); ++menu) {
    const auto& items = catalog.menus[menu].items;
    for (std::size_t k = 0; k < items.size(); ++k) {
      const content::CatalogItem& item = items[k];
      if (!opens_article(item)) continue;
      ArticleFileUse* use = find_use(files, item.file);
      if (!use) {
        files.push_back({item.file,
                         {},
                         {},
                         content::menu_name(catalog, menu),
                         item_places(places, menu, k).file});
        use = &files.back();
      }
      use->markers.push_back(item.marker);
      use->labels.push_back(item.label);
    }
  }
  return files;
}

std::vector<ImageFileUse> image_files(const content::Catalog& catalog,
                                      const content::CatalogPlaces& places) {
  std::vector<ImageFileUse> images;
  add_image(images, {catalog.title_image, ImageRole::kTitle, {}, {}, places.title_image});
  for (std::size_t menu = 0; menu < catalog.menus.size(); ++menu) {
    const std::string_view name = content::menu_name(catalog, menu);
    const auto& items = catalog.menus[menu].items;
    for (std::size_t k = 0; k < items.size(); ++k) {
      const content::CatalogItem& item = items[k];
      const content::ItemPlaces at = item_places(places, menu, k);
      switch (item.action) {
        case content::ItemAction::kSetBackground:
          add_image(images, {item.file, ImageRole::kBackground, item.label, name, at.file});
          break;
        case content::ItemAction::kShowPictureThenArticle:
          add_image(images, {item.picture, ImageRole::kPicture, item.label, name, at.picture});
          break;
        case content::ItemAction::kOpenArticle:
          break;
      }
    }
  }
  return images;
}

std::string describe_use(const ArticleFileUse& use) {
  return "the " + text_to_utf8(use.menu) + " menu opens its articles";
}

std::string describe_use(const ImageFileUse& use) {
  switch (use.role) {
    case ImageRole::kTitle:
      return "the reader starts with it as the title screen";
    case ImageRole::kBackground:
      return "the " + text_to_utf8(use.menu) + " menu's \"" + text_to_utf8(use.label) +
             "\" sets it as the background";
    case ImageRole::kPicture:
      return "\"" + text_to_utf8(use.label) + "\" shows it before the article";
  }
  return {};
}

}  // namespace vorne_issue
