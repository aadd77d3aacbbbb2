#include "tools/vorne_issue/issue_files.h"

#include <algorithm>

#include "app/issue_catalog.h"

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

}  // namespace

std::vector<ArticleFileUse> article_files() {
  std::vector<ArticleFileUse> files;
  for (const app::CatalogItem& item : app::catalog_items()) {
    if (item.marker.empty()) continue;
    ArticleFileUse* use = find_use(files, item.file);
    if (!use) {
      files.push_back({item.file, {}, {}, item.menu});
      use = &files.back();
    }
    use->markers.push_back(item.marker);
    use->labels.push_back(item.label);
  }
  return files;
}

std::vector<ImageFileUse> image_files() {
  std::vector<ImageFileUse> images;
  add_image(images, {app::kTitleBackground, ImageRole::kTitle, {}});
  for (const app::CatalogItem& item : app::catalog_items()) {
    if (item.marker.empty()) add_image(images, {item.file, ImageRole::kBackground, item.label});
    if (!item.picture.empty()) {
      add_image(images, {item.picture, ImageRole::kPicture, item.label});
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
      return "the Art menu's \"" + std::string(use.label) + "\" sets it as the background";
    case ImageRole::kPicture:
      return "\"" + std::string(use.label) + "\" shows it before the article";
  }
  return {};
}

}  // namespace vorne_issue
