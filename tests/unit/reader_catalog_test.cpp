// What the reader tells of a catalog file it cannot use, before the screen
// is touched: a line a problem, as messages show them, also where the TOML
// library's own description holds a line end or a control.
#include "app/reader_catalog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "case_names.h"
#include "temp_directory.h"

namespace {

struct Case {
  const char* name;
  std::string catalog;
  std::string told;
};

class ReaderCatalogTest : public testing::TestWithParam<Case> {};

TEST_P(ReaderCatalogTest, TellsEachProblemOnALine) {
  const TempDirectory dir;
  dir.write("vorne.toml", GetParam().catalog);
  std::ostringstream err;
  EXPECT_FALSE(app::reader_catalog(err, "").has_value());
  EXPECT_EQ(err.str(), GetParam().told);
}

// a.a.a... of so many parts.
std::string dotted_key(int parts) {
  std::string key = "a";
  for (int k = 1; k < parts; ++k) key += ".a";
  return key;
}

const std::string kSyntax = " (see the TOML syntax: key = value)\n";

INSTANTIATE_TEST_SUITE_P(
    Messages, ReaderCatalogTest,
    testing::Values(
        Case{"LineEndInTheDescription", "a = tru\nb = 1\n",
             "vorne.toml:1:8: error: Error while parsing boolean: expected 'true', saw "
             "'tru\\u000A'" +
                 kSyntax},
        Case{"EscapeInTheDescription", "a = fals\x1B",
             "vorne.toml:1:9: error: Error while parsing boolean: expected 'false', saw "
             "'fals\\u001B'" +
                 kSyntax},
        Case{"C1InTheDescription",
             "a = fal\xC2\x9B"
             "2J",
             "vorne.toml:1:8: error: Error while parsing boolean: expected 'false', saw "
             "'fal\\u009B'" +
                 kSyntax},
        // The refusal quotes the character it names.
        Case{"RefusedCharacter", "banner = \"\\u202e\\u0085\"\n",
             "vorne.toml:1:1: error: the catalog has no title_image: add title_image = "
             "\"cover.dat\"\n"
             "vorne.toml:1:1: error: banner holds \"\\u202E\" (U+202E), which is no printable "
             "character of the PC's character set (code page 437): use another\n"
             "vorne.toml:1:1: error: the catalog has no menu: add one with [[menu]]\n"},
        Case{"ThousandsOfLevels", dotted_key(3000) + " = 1",
             "vorne.toml:1:128: error: more than 64 levels of keys, tables and lists here, far "
             "more than a catalog needs: a dotted key or table header counts a level a part, as "
             "menu.item does two\n"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
