#include "app/section_menus.h"

#include "app/section_menu.h"

namespace app {
namespace {

constexpr int kNarrowBox = 18;
constexpr int kWideBox = 20;

MenuItem article(std::string_view box_label, std::string_view label, std::string_view file,
                 std::string_view marker) {
  return {box_label, label, label, ItemAction::kOpenArticle, file, marker, {}};
}

MenuItem background(std::string_view box_label, std::string_view label, std::string_view image) {
  return {box_label, label, label, ItemAction::kSetBackground, image, {}, {}};
}

const SectionMenuData& introduction_menu() {
  static const SectionMenuData menu{
      2,
      kNarrowBox,
      "   Introduction   ",
      {
          article(" Intro To Vorne   ", "Intro To Vorne", "vrnintro.dat", "Begin1"),
          article(" Warning!         ", "Warning!", "vrnintro.dat", "Begin2"),
          article(" Intro to the 418 ", "Intro to the 418", "vrnintro.dat", "Begin3"),
          {" Zendar's Greets  ",
           "Zendar's Greets",
           "Zendar's Greats",
           ItemAction::kOpenArticle,
           "vrnintro.dat",
           "Begin4",
           {}},
          article(" Polvex's Greets  ", "Polvex's Greets", "vrnintro.dat", "Begin5"),
          article(" Programmers Note ", "Programmers Note", "vrnintro.dat", "Begin6"),
      },
      11,
      false};
  return menu;
}

const SectionMenuData& articles_menu() {
  static const SectionMenuData menu{
      15,
      kWideBox,
      "      Articles      ",
      {
          article(" History Of Quar    ", "History Of Quar", "vrnartcl.dat", "Begin1"),
          article(" Buisness As Usual  ", "Buisness As Usual", "vrnartcl.dat", "Begin2"),
          article(" The 6o4 Art Scene  ", "The 6o4 Art Scene", "vrn604sc.dat", "Begin1"),
          article(" The 418 Art Scene  ", "The 418 Art Scene", "vrnartcl.dat", "Begin3"),
          article(" An Outsiders View  ", "An Outsiders View", "vrnartcl.dat", "Begin4"),
          {" Thanksgiving Story ", "Thanksgiving Story", "Thanksgiving Story",
           ItemAction::kShowPictureThenArticle, "vrnartcl.dat", "Begin5", "vrn-trky.dat"},
      },
      11,
      false};
  return menu;
}

const SectionMenuData& pinion_menu() {
  static const SectionMenuData menu{
      28,
      kNarrowBox,
      "      Pinion      ",
      {
          article(" Pinion #1        ", "Pinion #1", "Vornepin.dat", "Begin1"),
          article(" Pinion #2        ", "Pinion #2", "Vornepin.dat", "Begin2"),
          article(" Pinion #3        ", "Pinion #3", "Vornepin.dat", "Begin3"),
          article(" Pinion #4        ", "Pinion #4", "Vornepin.dat", "Begin4"),
      },
      9,
      true};
  return menu;
}

const SectionMenuData& art_menu() {
  static const SectionMenuData menu{
      38,
      kNarrowBox,
      "       Art        ",
      {
          background(" Vorne Logo - RX  ", "Vorne Logo - RX", "vorne1.dat"),
          background(" Vorne Logo - DN  ", "Vorne Logo - DN", "Vorne2.dat"),
          background(" Vorne Logo - GL  ", "Vorne Logo - GL", "Vorne3.dat"),
      },
      9,
      true};
  return menu;
}

const SectionMenuData& member_list_menu() {
  static const SectionMenuData menu{
      52,
      kNarrowBox,
      "   Member List    ",
      {
          article(" Member List 10/94", "Member List 10/94", "vornemem.dat", "Begin1"),
          article(" Quar Sites 10/94 ", "Quar Sites 10/94", "vornemem.dat", "Begin2"),
      },
      7,
      false};
  return menu;
}

}  // namespace

void IntroductionMenu() {
  SectionMenu(introduction_menu());
}
void ArticlesMenu() {
  SectionMenu(articles_menu());
}
void PinionMenu() {
  SectionMenu(pinion_menu());
}
void ArtMenu() {
  SectionMenu(art_menu());
}
void MemberListMenu() {
  SectionMenu(member_list_menu());
}

}  // namespace app
