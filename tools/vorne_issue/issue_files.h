// The files of an issue, gathered from its catalog: the article files with
// the markers the menus look for, and the images. The uses point into the
// catalog they were gathered from; with the places of a catalog file, each
// tells where the file first names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/catalog.h"
#include "content/catalog_file.h"

namespace vorne_issue {

struct ArticleFileUse {
  std::string_view file;
  std::vector<std::string_view> markers;  // in menu order
  std::vector<std::string_view> labels;   // the menu item of each marker
  std::string_view menu;                  // the first menu that opens it
  content::SourcePlace place;
};

enum class ImageRole { kTitle, kBackground, kPicture };

struct ImageFileUse {
  std::string_view file;
  ImageRole role;
  std::string_view label;  // the menu item that shows or sets it; empty for the title
  std::string_view menu;   // the menu of that item
  content::SourcePlace place;
};

std::vector<ArticleFileUse> article_files(const content::Catalog& catalog,
                                          const content::CatalogPlaces& places = {});
std::vector<ImageFileUse> image_files(const content::Catalog& catalog,
                                      const content::CatalogPlaces& places = {});

// What the reader uses a file for, in a few words, for messages.
std::string describe_use(const ArticleFileUse& use);
std::string describe_use(const ImageFileUse& use);

}  // namespace vorne_issue
