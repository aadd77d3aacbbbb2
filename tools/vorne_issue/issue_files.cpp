#include "tools/vorne_issue/issue_files.h"

#include <algorithm>

namespace vorne_issue {
namespace {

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

}  // namespace

std::vector<ArticleFileUse> article_files(const content::Catalog& catalog) {
  std::vector<ArticleFileUse> files;
  for (std::size_t menu = 0; menu < catalog.menus.size(); ++menu) {
    for (const content::CatalogItem& item : catalog.menus[menu].items) {
      if (!opens_article(item)) continue;
      ArticleFileUse* use = find_use(files, item.file);
      if (!use) {
        files.push_back({item.file, {}, {}, content::menu_name(catalog, menu)});
        use = &files.back();
      }
      use->markers.push_back(item.marker);
      use->labels.push_back(item.label);
    }
  }
  return files;
}

std::vector<ImageFileUse> image_files(const content::Catalog& catalog) {
  std::vector<ImageFileUse> images;
  add_image(images, {catalog.title_image, ImageRole::kTitle, {}, {}});
  for (std::size_t menu = 0; menu < catalog.menus.size(); ++menu) {
    const std::string_view name = content::menu_name(catalog, menu);
    for (const content::CatalogItem& item : catalog.menus[menu].items) {
      switch (item.action) {
        case content::ItemAction::kSetBackground:
          add_image(images, {item.file, ImageRole::kBackground, item.label, name});
          break;
        case content::ItemAction::kShowPictureThenArticle:
          add_image(images, {item.picture, ImageRole::kPicture, item.label, name});
          break;
        case content::ItemAction::kOpenArticle:
          break;
      }
    }
  }
  return images;
}

std::string describe_use(const ArticleFileUse& use) {
  return "the " + std::string(use.menu) + " menu opens its articles";
}

std::string describe_use(const ImageFileUse& use) {
  switch (use.role) {
    case ImageRole::kTitle:
      return "the reader starts with it as the title screen";
    case ImageRole::kBackground:
      return "the " + std::string(use.menu) + " menu's \"" + std::string(use.label) +
             "\" sets it as the background";
    case ImageRole::kPicture:
      return "\"" + std::string(use.label) + "\" shows it before the article";
  }
  return {};
}

}  // namespace vorne_issue
