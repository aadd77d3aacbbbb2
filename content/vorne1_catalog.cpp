// The catalog of Vorne #1.
#include <utility>
#include <vector>

#include "content/catalog.h"

namespace content {
namespace {

constexpr int kNarrowBox = 18;
constexpr int kWideBox = 20;

// The values moved into a vector, where a braced list would copy each one.
template <typename T, typename... Values>
std::vector<T> list_of(Values&&... values) {
  std::vector<T> list;
  list.reserve(sizeof...(values));
  (list.push_back(std::forward<Values>(values)), ...);
  return list;
}

CatalogItem article(std::string label, std::string file, std::string marker) {
  return {.label = std::move(label),
          .action = ItemAction::kOpenArticle,
          .file = std::move(file),
          .marker = std::move(marker)};
}

CatalogItem background(std::string label, std::string image) {
  return {
      .label = std::move(label), .action = ItemAction::kSetBackground, .file = std::move(image)};
}

CatalogMenu introduction_menu() {
  return {.x = 2,
          .width = kNarrowBox,
          .title = "   Introduction   ",
          .items = list_of<CatalogItem>(
              article("Intro To Vorne", "vrnintro.dat", "Begin1"),
              article("Warning!", "vrnintro.dat", "Begin2"),
              article("Intro to the 418", "vrnintro.dat", "Begin3"),
              // Spelt differently while it is highlighted; both texts are 15 long.
              CatalogItem{.label = "Zendar's Greets",
                          .highlighted_label = "Zendar's Greats",
                          .action = ItemAction::kOpenArticle,
                          .file = "vrnintro.dat",
                          .marker = "Begin4"},
              article("Polvex's Greets", "vrnintro.dat", "Begin5"),
              article("Programmers Note", "vrnintro.dat", "Begin6")),
          .bottom_row = 11,
          .escape_reloads_background = false};
}

CatalogMenu articles_menu() {
  return {.x = 15,
          .width = kWideBox,
          .title = "      Articles      ",
          .items = list_of<CatalogItem>(article("History Of Quar", "vrnartcl.dat", "Begin1"),
                                        article("Buisness As Usual", "vrnartcl.dat", "Begin2"),
                                        article("The 6o4 Art Scene", "vrn604sc.dat", "Begin1"),
                                        article("The 418 Art Scene", "vrnartcl.dat", "Begin3"),
                                        article("An Outsiders View", "vrnartcl.dat", "Begin4"),
                                        CatalogItem{.label = "Thanksgiving Story",
                                                    .action = ItemAction::kShowPictureThenArticle,
                                                    .file = "vrnartcl.dat",
                                                    .marker = "Begin5",
                                                    .picture = "vrn-trky.dat"}),
          .bottom_row = 11,
          .escape_reloads_background = false};
}

CatalogMenu pinion_menu() {
  return {.x = 28,
          .width = kNarrowBox,
          .title = "      Pinion      ",
          .items = list_of<CatalogItem>(article("Pinion #1", "Vornepin.dat", "Begin1"),
                                        article("Pinion #2", "Vornepin.dat", "Begin2"),
                                        article("Pinion #3", "Vornepin.dat", "Begin3"),
                                        article("Pinion #4", "Vornepin.dat", "Begin4")),
          .bottom_row = 9,
          .escape_reloads_background = true};
}

CatalogMenu art_menu() {
  return {.x = 38,
          .width = kNarrowBox,
          .title = "       Art        ",
          .items = list_of<CatalogItem>(background("Vorne Logo - RX", "vorne1.dat"),
                                        background("Vorne Logo - DN", "Vorne2.dat"),
                                        background("Vorne Logo - GL", "Vorne3.dat")),
          // Two blank rows under the items: as tall as the Pinion menu.
          .bottom_row = 9,
          .escape_reloads_background = true};
}

CatalogMenu member_list_menu() {
  return {.x = 52,
          .width = kNarrowBox,
          .title = "   Member List    ",
          .items = list_of<CatalogItem>(article("Member List 10/94", "vornemem.dat", "Begin1"),
                                        article("Quar Sites 10/94", "vornemem.dat", "Begin2")),
          .bottom_row = 7,
          .escape_reloads_background = false};
}

}  // namespace

const Catalog& vorne1_catalog() {
  static const Catalog catalog{
      .name = "Vorne #1",
      .bar =
          {
              {"Introduction", 6},
              {"Articles", 23},
              {"Pinion", 36},
              {"Art", 47},
              {"Member List", 56},
              {"Quit", 72},
          },
      .menus = list_of<CatalogMenu>(introduction_menu(), articles_menu(), pinion_menu(), art_menu(),
                                    member_list_menu()),
      .title_image = "vorne1.dat",
      .banner = "Thanks for reading Vorne #1. See you soon!",
  };
  return catalog;
}

}  // namespace content
