#include "app/issue_catalog.h"

namespace app {
namespace {

constexpr CatalogItem kItems[] = {
    {"Introduction", "Intro To Vorne", "vrnintro.dat", "Begin1", {}},
    {"Introduction", "Warning!", "vrnintro.dat", "Begin2", {}},
    {"Introduction", "Intro to the 418", "vrnintro.dat", "Begin3", {}},
    {"Introduction", "Zendar's Greets", "vrnintro.dat", "Begin4", {}},
    {"Introduction", "Polvex's Greets", "vrnintro.dat", "Begin5", {}},
    {"Introduction", "Programmers Note", "vrnintro.dat", "Begin6", {}},
    {"Articles", "History Of Quar", "vrnartcl.dat", "Begin1", {}},
    {"Articles", "Buisness As Usual", "vrnartcl.dat", "Begin2", {}},
    {"Articles", "The 6o4 Art Scene", "vrn604sc.dat", "Begin1", {}},
    {"Articles", "The 418 Art Scene", "vrnartcl.dat", "Begin3", {}},
    {"Articles", "An Outsiders View", "vrnartcl.dat", "Begin4", {}},
    {"Articles", "Thanksgiving Story", "vrnartcl.dat", "Begin5", "vrn-trky.dat"},
    {"Pinion", "Pinion #1", "Vornepin.dat", "Begin1", {}},
    {"Pinion", "Pinion #2", "Vornepin.dat", "Begin2", {}},
    {"Pinion", "Pinion #3", "Vornepin.dat", "Begin3", {}},
    {"Pinion", "Pinion #4", "Vornepin.dat", "Begin4", {}},
    {"Art", "Vorne Logo - RX", "vorne1.dat", {}, {}},
    {"Art", "Vorne Logo - DN", "Vorne2.dat", {}, {}},
    {"Art", "Vorne Logo - GL", "Vorne3.dat", {}, {}},
    {"Member List", "Member List 10/94", "vornemem.dat", "Begin1", {}},
    {"Member List", "Quar Sites 10/94", "vornemem.dat", "Begin2", {}},
};

}  // namespace

std::span<const CatalogItem> catalog_items() {
  return kItems;
}

}  // namespace app
