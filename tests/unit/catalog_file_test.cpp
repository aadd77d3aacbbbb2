// Catalog files: what a file may leave out and what the rules make of it,
// its texts in the PC's character set, and every catalog that cannot be
// used, each told where it is with what puts it right.
#include "content/catalog_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "case_names.h"
#include "content/issue_catalog.h"
#include "temp_directory.h"

namespace {

using content::ItemAction;

// A bar of one menu and Quit; each case below changes one thing in it.
const std::string kSmallCatalog = R"(title_image = "title.dat"
banner = "Bye."

[[menu]]
name = "News"

[[menu.item]]
label = "One"
article = "news.dat"
marker = "Begin1"

[[menu.item]]
label = "Two"
background = "two.dat"
)";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::invalid_argument("no " + from);
  return text.replace(at, from.size(), to);
}

std::string crlf(const std::string& text) {
  std::string lines;
  for (const char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return lines;
}

std::string item(const std::string& label) {
  return "\n[[menu.item]]\nlabel = \"" + label + "\"\narticle = \"news.dat\"\nmarker = \"B\"\n";
}

std::vector<std::string> problems_of(const std::string& text) {
  const content::CatalogReading reading = content::read_catalog(text);
  EXPECT_EQ(reading.catalog.has_value(), reading.problems.empty());
  std::vector<std::string> lines;
  for (const content::CatalogProblem& problem : reading.problems) {
    lines.push_back(content::problem_text("vorne.toml", problem));
  }
  return lines;
}

content::Catalog read(const std::string& text) {
  const content::CatalogReading reading = content::read_catalog(text);
  for (const auto& problem : reading.problems) ADD_FAILURE() << problem.message;
  return reading.catalog.value_or(content::Catalog{});
}

TEST(CatalogFile, LeftOutPlacesFollowTheRules) {
  const content::Catalog catalog = read(kSmallCatalog);
  // "News" at column 6; Quit five blank cells after it, at 6 + 4 + 5.
  EXPECT_EQ(catalog.bar, (std::vector<content::BarEntry>{{"News", 6}, {std::string("Quit"), 15}}));
  ASSERT_EQ(catalog.menus.size(), 1u);
  const content::CatalogMenu& menu = catalog.menus[0];
  // At least 18 wide; the name centred, 7 spaces before it; "News" over the
  // bar's "News": the box's text starts two cells right of its edge.
  EXPECT_EQ(menu.width, 18);
  EXPECT_EQ(menu.title, "       News       ");
  EXPECT_EQ(menu.bottom_row, 3 + 2 + 2);  // the last item on row 5, a blank row, the border
  EXPECT_FALSE(menu.escape_reloads_background);
}

TEST(CatalogFile, ABoxGoesNoFurtherLeftOrRightThanTheScreen) {
  const content::Catalog left = read(kSmallCatalog);
  EXPECT_EQ(left.menus[0].x, 1);
  const content::Catalog right =
      read("quit_column = 75\n" +
           replaced(kSmallCatalog, "name = \"News\"", "name = \"News\"\ncolumn = 70"));
  EXPECT_EQ(right.menus[0].x, 80 - 21);  // columns 59-80, not 61-82
}

TEST(CatalogFile, StatedPlacesAreTaken) {
  const content::Catalog catalog = read(replaced(kSmallCatalog, "name = \"News\"", R"(name = "News"
column = 30
box_column = 20
width = 12
title = "Latest"
bottom_row = 9
escape_reloads_background = true)"));
  EXPECT_EQ(catalog.bar[0], (content::BarEntry{"News", 30}));
  EXPECT_EQ(catalog.bar[1], (content::BarEntry{"Quit", 39}));
  const content::CatalogMenu& menu = catalog.menus[0];
  EXPECT_EQ(menu.x, 20);
  EXPECT_EQ(menu.width, 12);
  EXPECT_EQ(menu.title, "   Latest   ");
  EXPECT_EQ(menu.bottom_row, 9);
  EXPECT_TRUE(menu.escape_reloads_background);
}

TEST(CatalogFile, TheBoxGrowsWithItsLongestLabel) {
  const content::Catalog catalog = read(kSmallCatalog + item("A Label Of Twenty-Two!") +
                                        item("Six") + item("Seven") + item("Eight"));
  const content::CatalogMenu& menu = catalog.menus[0];
  EXPECT_EQ(menu.width, 24);  // a space before the label, one after
  EXPECT_EQ(menu.title, "          News          ");
  EXPECT_EQ(menu.bottom_row, 3 + 6 + 2);  // the last item on row 9, a blank row, the border
}

TEST(CatalogFile, ItemsDoWhatTheirKeysSay) {
  const content::Catalog catalog = read(kSmallCatalog + R"(
[[menu.item]]
label = "Picture"
highlighted_label = "PICTURE"
picture = "pic.dat"
article = "news.dat"
marker = "Begin2"
)");
  const std::vector<content::CatalogItem>& items = catalog.menus[0].items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], (content::CatalogItem{.label = "One",
                                            .action = ItemAction::kOpenArticle,
                                            .file = "news.dat",
                                            .marker = "Begin1"}));
  EXPECT_EQ(items[1],
            (content::CatalogItem{
                .label = "Two", .action = ItemAction::kSetBackground, .file = "two.dat"}));
  EXPECT_EQ(items[2], (content::CatalogItem{.label = "Picture",
                                            .highlighted_label = "PICTURE",
                                            .action = ItemAction::kShowPictureThenArticle,
                                            .file = "news.dat",
                                            .marker = "Begin2",
                                            .picture = "pic.dat"}));
  EXPECT_EQ(catalog.title_image, "title.dat");
  EXPECT_EQ(catalog.banner, "Bye.");
}

// The issue's name is for what shows it beside the screen; an issue may go without.
TEST(CatalogFile, TheIssuesNameIsATextItMayLeaveOut) {
  EXPECT_EQ(read(kSmallCatalog).name, "");
  EXPECT_EQ(read("name = \"Harbour Lights \u00BD\"\n" + kSmallCatalog).name, "Harbour Lights \xAB");
  EXPECT_EQ(read("name = \"\"\n" + kSmallCatalog).name, "");
  EXPECT_EQ(content::vorne1_catalog().name, "Vorne #1");
}

TEST(CatalogFile, TextsAreInThePcsCharacterSet) {
  const content::Catalog catalog = read(
      replaced(replaced(kSmallCatalog, "\"One\"", "\"Café ½ ░▒▓\""), "\"Bye.\"", "\"Ünd tschüß\""));
  EXPECT_EQ(catalog.menus[0].items[0].label, "Caf\x82 \xAB \xB0\xB1\xB2");
  EXPECT_EQ(catalog.banner,
            "\x9A"
            "nd tsch\x81\xE1");
}

// A character beyond ASCII where TOML allows none (outside strings and
// comments) is a syntax error at its place, whichever character it is; in
// a text it is a character of the text, also after a line-ending backslash.
TEST(CatalogFile, CharactersBeyondAsciiOutsideTextsAreSyntaxErrors) {
  struct Stray {
    std::string text;
    std::string place;
  };
  // U+032A, U+00E9, U+1500, U+2040, U+3041 and U+FE50: from each stretch of code
  // points that a whitespace test of the library once had no answer for.
  for (const Stray& stray : {
           Stray{"\xCC\xAA", "vorne.toml:1:1: error: "},
           Stray{replaced(kSmallCatalog, "\"Bye.\"", "\xC3\xA9"), "vorne.toml:2:10: error: "},
           Stray{replaced(kSmallCatalog, "banner", "\xE1\x94\x80"), "vorne.toml:2:1: error: "},
           Stray{replaced(kSmallCatalog, "[[menu]]", "[[menu]]\xE2\x81\x80"),
                 "vorne.toml:4:9: error: "},
           Stray{replaced(kSmallCatalog, "banner ", "banner\xE3\x81\x81"),
                 "vorne.toml:2:7: error: "},
           Stray{replaced(kSmallCatalog, "= \"Bye.\"", "=\xEF\xB9\x90\"Bye.\""),
                 "vorne.toml:2:9: error: "},
       }) {
    const std::vector<std::string> problems = problems_of(stray.text);
    ASSERT_EQ(problems.size(), 1u) << stray.text;
    EXPECT_EQ(problems[0].substr(0, stray.place.size()), stray.place) << problems[0];
  }
  const std::string accent_after_a_line_end =
      replaced(kSmallCatalog, "\"Bye.\"", "\"\"\"\\\n  \xC3\xA9 Bye.\"\"\"");
  EXPECT_EQ(read(accent_after_a_line_end).banner, "\x82 Bye.");
}

TEST(CatalogFile, TheFileIsFoundWithoutRegardToCase) {
  TempDirectory dir;
  dir.write("VORNE.TOML", kSmallCatalog);
  const content::IssueCatalog issue = content::issue_catalog();
  EXPECT_EQ(issue.file, "VORNE.TOML");
  ASSERT_TRUE(issue.reading.catalog);
  EXPECT_EQ(issue.reading.catalog->banner, "Bye.");
}

TEST(CatalogFile, WithoutAFileTheCatalogIsVorne1s) {
  TempDirectory dir;
  const content::IssueCatalog issue = content::issue_catalog();
  EXPECT_EQ(issue.file, "");
  EXPECT_EQ(issue.reading.catalog, content::vorne1_catalog());
}

TEST(CatalogFile, AFileThatCannotBeReadIsAProblemOfTheWholeFile) {
  TempDirectory dir;
  std::filesystem::create_directory(dir.path() / "vorne.toml");
  const content::IssueCatalog issue = content::issue_catalog();
  EXPECT_FALSE(issue.reading.catalog);
  ASSERT_EQ(issue.reading.problems.size(), 1u);
  EXPECT_EQ(content::problem_text(issue.file, issue.reading.problems[0]),
            "vorne.toml: error: cannot read the catalog: it is no file that can be read");
}

TEST(CatalogFile, ACatalogThatIsNoRegularFileIsRefusedUnread) {
  TempDirectory dir;
  ASSERT_EQ(mkfifo("vorne.toml", 0600), 0);
  const std::string refused =
      "vorne.toml: error: cannot read the catalog: it is no regular file but a pipe or a device, "
      "which may never end";
  const auto problem = [] {
    const content::IssueCatalog issue = content::issue_catalog();
    EXPECT_FALSE(issue.reading.catalog);
    return issue.reading.problems.size() == 1
               ? content::problem_text(issue.file, issue.reading.problems[0])
               : std::string("not one problem");
  };
  EXPECT_EQ(problem(), refused);  // a pipe without a writer
  std::filesystem::remove("vorne.toml");
  std::filesystem::create_symlink("/dev/zero", "vorne.toml");
  EXPECT_EQ(problem(), refused);
}

// Every file name of a catalog is named from the issue's folder and stays in
// it, whichever key gives it; a folder within it is fine.
TEST(CatalogFile, FileNamesStayInTheIssuesFolder) {
  struct Name {
    std::string name;     // as it stands, in a TOML literal string
    std::string way_out;  // empty: it stays
    std::string instead = "news.dat";
  };
  const std::string kByParent = "leads out of the issue's folder by \"..\"";
  const std::string kFromRoot = "starts at the root of the disk";
  const std::string kDrive = "names a drive";
  // What the problem suggests instead: the name's last part, or else the
  // key's placeholder.
  const std::string kPlaceholder;
  const Name names[] = {
      {"news.dat", ""},
      {"sub/news.dat", ""},
      {"sub\\news.dat", ""},
      {"./news.dat", ""},
      {"sub/../news.dat", ""},
      {"a\\b/..\\../news.dat", ""},
      {"café.dat", ""},
      {"/etc/passwd", kFromRoot, "passwd"},
      {"\\news.dat", kFromRoot},
      {"\\\\host\\share\\news.dat", kFromRoot},
      {"C:\\news.dat", kDrive},
      {"c:news.dat", kDrive},
      {"Z:/news.dat", kDrive},
      {"../news.dat", kByParent},
      {"..", kByParent, kPlaceholder},
      {"./../news.dat", kByParent},
      {"sub/../../news.dat", kByParent},
      {"sub\\..\\..\\news.dat", kByParent},
      {"a/b/../../../x/news.dat", kByParent},
  };
  struct Key {
    std::string key, placeholder;
    std::string from;  // the line of the small catalog it goes in for
    int line;
  };
  const Key keys[] = {
      {"title_image", "cover.dat", "title_image = \"title.dat\"", 1},
      {"article", "stories.dat", "article = \"news.dat\"", 9},
      {"picture", "picture.dat", "article = \"news.dat\"", 9},
      {"background", "backdrop.dat", "background = \"two.dat\"", 14},
  };
  for (const Key& key : keys) {
    for (const Name& name : names) {
      std::string line = key.key + " = '" + name.name + "'";
      if (key.key == "picture") line += "\n" + key.from;
      std::vector<std::string> expected;
      if (!name.way_out.empty()) {
        expected.push_back("vorne.toml:" + std::to_string(key.line) + ":1: error: " + key.key +
                           " \"" + name.name + "\" " + name.way_out +
                           ": name the file from the issue's folder (a folder within it is "
                           "fine), as in " +
                           key.key + " = \"" +
                           (name.instead.empty() ? key.placeholder : name.instead) + "\"");
      }
      EXPECT_EQ(problems_of(replaced(kSmallCatalog, key.from, line)), expected)
          << key.key << " = '" << name.name << "'";
    }
  }
}

// The file system's part, for the file the reader would open: found without
// regard to case and cut to 8.3, every link followed.
TEST(CatalogFile, AFileBehindALinkOutOfTheFolderIsAProblemAtItsKey) {
  namespace fs = std::filesystem;
  TempDirectory outside;
  outside.write("secret.dat", "secret");
  TempDirectory issue;
  issue.write("real.dat", "real");
  fs::create_directory("folder");
  issue.write("folder/real.dat", "real");
  fs::create_symlink("real.dat", "inside.dat");
  fs::create_directory_symlink("folder", "linked");
  fs::create_symlink(outside.path() / "secret.dat", "out.dat");
  fs::create_symlink(fs::relative(outside.path() / "secret.dat"), "up.dat");
  fs::create_directory_symlink(outside.path(), "outdir");
  fs::create_symlink("/dev/zero", "zero.dat");
  fs::create_symlink(outside.path() / "secret.dat", "LONGNAME.DAT");
  struct Case {
    std::string name;
    bool leads_out;
  };
  const Case cases[] = {
      {"inside.dat", false},       {"linked/real.dat", false},
      {"missing.dat", false},      {"out.dat", true},
      {"OUT.DAT", true},           {"up.dat", true},
      {"outdir/secret.dat", true}, {"OUTDIR\\SECRET.DAT", true},
      {"zero.dat", true},          {"longnamed.dat", true},  // opened as LONGNAME.DAT
  };
  for (const Case& c : cases) {
    issue.write("vorne.toml",
                replaced(kSmallCatalog, "article = \"news.dat\"", "article = '" + c.name + "'"));
    const content::IssueCatalog read = content::issue_catalog();
    std::vector<std::string> problems;
    for (const auto& problem : read.reading.problems) {
      problems.push_back(content::problem_text(read.file, problem));
    }
    std::vector<std::string> expected;
    if (c.leads_out) {
      expected.push_back("vorne.toml:9:1: error: article \"" + c.name +
                         "\" leads out of the issue's folder through a link: put the file itself "
                         "in the folder or a folder within it");
    }
    EXPECT_EQ(problems, expected) << c.name;
  }
}

struct BrokenCatalog {
  std::string name;
  std::string text;
  std::vector<std::string> messages;
};

class CatalogFileBroken : public ::testing::TestWithParam<BrokenCatalog> {};

TEST_P(CatalogFileBroken, IsToldWhereItIsWithTheWayOut) {
  EXPECT_EQ(problems_of(GetParam().text), GetParam().messages);
}

const std::string kNewsName = "name = \"News\"";

INSTANTIATE_TEST_SUITE_P(
    Syntax, CatalogFileBroken,
    ::testing::Values(
        // A text left open is told where it starts.
        BrokenCatalog{"UnendedText",
                      replaced(kSmallCatalog, "\"Bye.\"", "\"Bye."),
                      {"vorne.toml:2:10: error: the text is not closed: end it with \" on the same "
                       "line"}},
        BrokenCatalog{"UnendedTextWithCrLf",
                      crlf(replaced(kSmallCatalog, "\"Bye.\"", "\"Bye.")),
                      {"vorne.toml:2:10: error: the text is not closed: end it with \" on the same "
                       "line"}},
        BrokenCatalog{"UnendedTextAfterAnEscapedQuote",
                      replaced(kSmallCatalog, "\"Bye.\"", "\"Bye.\\\""),
                      {"vorne.toml:2:10: error: the text is not closed: end it with \" on the same "
                       "line"}},
        BrokenCatalog{"UnendedLiteralText",
                      replaced(kSmallCatalog, "\"Bye.\"", "'Bye."),
                      {"vorne.toml:2:10: error: the text is not closed: end it with ' on the same "
                       "line"}},
        BrokenCatalog{"UnendedTextOfLines",
                      replaced(kSmallCatalog, "\"Bye.\"", "\"\"\"Bye."),
                      {"vorne.toml:2:10: error: the text is not closed: end it with \"\"\""}},
        BrokenCatalog{"UnendedQuotedKey",
                      replaced(kSmallCatalog, "banner = \"Bye.\"", "\"banner = 1"),
                      {"vorne.toml:2:1: error: the text is not closed: end it with \" on the same "
                       "line"}},
        // A control character inside a closed text is the library's to tell.
        BrokenCatalog{"AControlCharacterInAText",
                      replaced(kSmallCatalog, "\"Bye.\"", "\"By\x01e.\""),
                      {"vorne.toml:2:13: error: Error while parsing string: unescaped control "
                       "characters other than TAB (U+0009) are explicitly prohibited (see the TOML "
                       "syntax: key = value)"}},
        BrokenCatalog{"KeyTwice",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\nname = \"Old\""),
                      {"vorne.toml:6:8: error: Error while parsing key-value pair: cannot redefine "
                       "existing string 'name' (see the TOML syntax: key = value)"}},
        BrokenCatalog{"UnknownKey",
                      replaced(kSmallCatalog, "banner", "baner"),
                      {"vorne.toml:2:1: error: unknown key \"baner\" in the catalog: the keys "
                       "there are name, title_image, banner, quit, quit_column, menu",
                       "vorne.toml:1:1: error: the catalog has no banner: add banner = \"Thanks "
                       "for reading!\""}},
        BrokenCatalog{
            "UnknownKeyOfAnItem",
            replaced(kSmallCatalog, "marker = \"Begin1\"", "marker = \"Begin1\"\nfile = 3"),
            {"vorne.toml:11:1: error: unknown key \"file\" in this item: the keys there "
             "are label, highlighted_label, article, marker, picture, background"}},
        BrokenCatalog{"ANumberAsText",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\ncolumn = \"6\""),
                      {"vorne.toml:6:1: error: column is a text; it takes a whole number, as in "
                       "column = 6"}},
        BrokenCatalog{"ANumberForAText",
                      replaced(kSmallCatalog, "\"One\"", "1991"),
                      {"vorne.toml:8:1: error: label is a whole number; it takes a text, as in "
                       "label = \"1991\""}},
        BrokenCatalog{"AFlagAsText",
                      replaced(kSmallCatalog, kNewsName,
                               kNewsName + "\nescape_reloads_background = \"True\""),
                      {"vorne.toml:6:1: error: escape_reloads_background is a text; it takes true "
                       "or false, as in escape_reloads_background = true"}},
        BrokenCatalog{"ARealNumber",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\nwidth = 18.5"),
                      {"vorne.toml:6:1: error: width is a number with a point; it takes a whole "
                       "number, as in width = 20"}},
        BrokenCatalog{"MenuAsOneTable",
                      replaced(kSmallCatalog, "[[menu]]", "[menu]"),
                      {"vorne.toml:4:2: error: menu is a table; write each menu as [[menu]]"}}));

INSTANTIATE_TEST_SUITE_P(
    WhatIsMissing, CatalogFileBroken,
    ::testing::Values(
        BrokenCatalog{"NoTitleImage",
                      replaced(kSmallCatalog, "title_image = \"title.dat\"\n", ""),
                      {"vorne.toml:1:1: error: the catalog has no title_image: add title_image = "
                       "\"two.dat\""}},
        BrokenCatalog{"NoTitleImageNorBackground",
                      replaced(replaced(kSmallCatalog, "title_image = \"title.dat\"\n", ""),
                               "background = \"two.dat\"", "article = 'news.dat'\nmarker = 'B2'"),
                      {"vorne.toml:1:1: error: the catalog has no title_image: add title_image = "
                       "\"cover.dat\""}},
        BrokenCatalog{"NoMenu",
                      "title_image = \"t.dat\"\nbanner = \"b\"\n",
                      {"vorne.toml:1:1: error: the catalog has no menu: add one with [[menu]]"}},
        BrokenCatalog{"NoName",
                      replaced(kSmallCatalog, kNewsName + "\n", ""),
                      {"vorne.toml:4:1: error: this menu has no name: add name = \"Articles\""}},
        BrokenCatalog{"NoNameButATitle",
                      replaced(kSmallCatalog, kNewsName, "title = \"Latest \\\"News\\\"\""),
                      {"vorne.toml:4:1: error: this menu has no name: add name = \"Latest "
                       "\\\"News\\\"\""}},
        BrokenCatalog{"EmptyName",
                      replaced(kSmallCatalog, kNewsName, "name = \"\""),
                      {"vorne.toml:5:1: error: a bar entry without text cannot be seen: give it "
                       "a name"}},
        BrokenCatalog{"NoLabel",
                      replaced(kSmallCatalog, "label = \"One\"\n", ""),
                      {"vorne.toml:7:1: error: this item has no label: add label = \"My "
                       "article\""}},
        BrokenCatalog{"NoLabelButAHighlightedOne",
                      replaced(kSmallCatalog, "label = \"One\"", "highlighted_label = \"ONE\""),
                      {"vorne.toml:7:1: error: this item has no label: add label = \"ONE\""}},
        BrokenCatalog{"NoLabelOfABackground",
                      replaced(kSmallCatalog, "label = \"Two\"\n", ""),
                      {"vorne.toml:12:1: error: this item has no label: add label = \"Another "
                       "background\""}},
        BrokenCatalog{"NoMarker",
                      replaced(kSmallCatalog, "marker = \"Begin1\"\n", ""),
                      {"vorne.toml:7:1: error: this item opens the article file \"news.dat\" but "
                       "has no marker: add marker = \"Begin1\", the line its article starts at"}},
        // One the file's other items do not take, after their own.
        BrokenCatalog{"NoMarkerAfterOthers",
                      replaced(kSmallCatalog, "marker = \"Begin1\"\n", "") + item("Two") +
                          replaced(item("Three"), "\"B\"", "\"Begin1\""),
                      {"vorne.toml:7:1: error: this item opens the article file \"news.dat\" but "
                       "has no marker: add marker = \"Begin2\", the line its article starts at"}},
        BrokenCatalog{"NoMarkerAfterNumberedOnes",
                      replaced(kSmallCatalog, "marker = \"Begin1\"\n", "") +
                          replaced(item("Two"), "\"B\"", "\"Story1\"") +
                          replaced(item("Three"), "\"B\"", "\"Story2\""),
                      {"vorne.toml:7:1: error: this item opens the article file \"news.dat\" but "
                       "has no marker: add marker = \"Story3\", the line its article starts at"}},
        BrokenCatalog{"MarkerWithoutArticle",
                      replaced(kSmallCatalog, "article = \"news.dat\"\n", ""),
                      {"vorne.toml:7:1: error: marker goes with an article: add article = "
                       "\"stories.dat\", the file that holds it"}},
        // The file another item of the menu opens, before one of another menu.
        BrokenCatalog{"PictureWithoutArticleInAMenuOfArticles",
                      replaced(kSmallCatalog, "article = \"news.dat\"\n", "picture = 'p.dat'\n") +
                          replaced(item("Three"), "news.dat", "old.dat") +
                          "\n[[menu]]\nname = \"More\"" +
                          replaced(item("4"), "news.dat", "more.dat") + item("5"),
                      {"vorne.toml:7:1: error: marker goes with an article: add article = "
                       "\"old.dat\", the file that holds it"}},
        BrokenCatalog{"ItemThatDoesNothing",
                      replaced(kSmallCatalog, "background = \"two.dat\"\n", ""),
                      {"vorne.toml:12:1: error: this item does nothing: give it article and "
                       "marker to open an article, or background to set the background image"}},
        BrokenCatalog{"TwoActions",
                      replaced(kSmallCatalog, "background = \"two.dat\"",
                               "background = \"two.dat\"\narticle = \"news.dat\"\nmarker = \"X\""),
                      {"vorne.toml:12:1: error: this item both sets the background and opens an "
                       "article: keep background, or article and marker"}}));

INSTANTIATE_TEST_SUITE_P(
    Texts, CatalogFileBroken,
    ::testing::Values(
        BrokenCatalog{"NotInTheCharacterSet",
                      replaced(kSmallCatalog, "\"One\"", "\"1 €\""),
                      {"vorne.toml:8:1: error: label holds \"€\" (U+20AC), which is no printable "
                       "character of the PC's character set (code page 437): use another"}},
        BrokenCatalog{"AControlCharacter",
                      replaced(kSmallCatalog, "\"Bye.\"", "\"Bye.\\r\\n\""),
                      {"vorne.toml:2:1: error: banner holds the control character U+000D, which "
                       "the reader would not print as a character: leave it out"}},
        BrokenCatalog{"IssueNameNotAText",
                      "name = 2\n" + kSmallCatalog,
                      {"vorne.toml:1:1: error: name is a whole number; it takes a text, as in "
                       "name = \"2\""}},
        BrokenCatalog{"IssueNameWithAControl",
                      "name = \"Vorne\\u001B[2J\"\n" + kSmallCatalog,
                      {"vorne.toml:1:1: error: name holds the control character U+001B, which "
                       "the reader would not print as a character: leave it out"}},
        BrokenCatalog{"APictureOfAControlByte",
                      replaced(kSmallCatalog, "\"Two\"", "\"Two ♪\""),
                      {"vorne.toml:13:1: error: label holds \"♪\" (U+266A), which is no "
                       "printable character of the PC's character set (code page 437): use "
                       "another"}}));

INSTANTIATE_TEST_SUITE_P(
    TheScreen, CatalogFileBroken,
    ::testing::Values(
        BrokenCatalog{"SevenItems",
                      kSmallCatalog + item("3") + item("4") + item("5") + item("6") + item("7"),
                      {"vorne.toml:36:1: error: the menu \"News\" has 7 items; a box holds 6 at "
                       "most: move the rest to another menu"}},
        BrokenCatalog{"OneItem",
                      replaced(kSmallCatalog,
                               "\n[[menu.item]]\nlabel = \"Two\"\nbackground = \"two.dat\"\n", ""),
                      {"vorne.toml:4:1: error: the menu \"News\" has 1 item; a menu holds 2 to 6: "
                       "add [[menu.item]] tables"}},
        BrokenCatalog{"BarEntryPastColumn80",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\ncolumn = 78"),
                      {"vorne.toml:6:1: error: the bar entry \"News\" takes columns 78-81, past "
                       "column 80: column = 77 at most fits it, with the entries before it moved "
                       "left or shortened"}},
        BrokenCatalog{"QuitPastColumn80",
                      "quit_column = 78\n" + kSmallCatalog,
                      {"vorne.toml:1:1: error: the bar entry \"Quit\" takes columns 78-81, past "
                       "column 80: column = 77 at most fits it, with the entries before it moved "
                       "left or shortened"}},
        BrokenCatalog{"BarEntriesOverlap",
                      "quit = \"Leave\"\nquit_column = 8\n" + kSmallCatalog,
                      {"vorne.toml:2:1: error: the bar entry \"Leave\" at column 8 runs into "
                       "\"News\", which takes columns 6-9: column = 11 or more"}},
        BrokenCatalog{"BarColumnZero",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\ncolumn = 0"),
                      {"vorne.toml:6:1: error: column 0 is off the screen: columns count from 1"}},
        BrokenCatalog{"BoxPastColumn80",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\nbox_column = 70"),
                      {"vorne.toml:6:1: error: the box of \"News\" takes columns 70-91, past "
                       "column 80: box_column = 59 at most fits it, or a smaller width"}},
        BrokenCatalog{"BoxColumnZero",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\nbox_column = 0"),
                      {"vorne.toml:6:1: error: box_column 0 is off the screen: columns count "
                       "from 1"}},
        BrokenCatalog{"WiderThanTheScreen",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\nwidth = 77"),
                      {"vorne.toml:6:1: error: width 77 does not fit the screen: from 1 to 76"}},
        BrokenCatalog{
            "ALabelNoBoxHolds",
            replaced(kSmallCatalog, "\"One\"", "\"" + std::string(75, 'x') + "\""),
            {"vorne.toml:8:1: error: the label \"" + std::string(75, 'x') +
             "\" is 75 characters, with a blank either side: the box of \"News\" would be "
             "77 cells wide, and the screen holds 76: shorten it to 74 characters at "
             "most"}},
        BrokenCatalog{
            "AHighlightedLabelNoBoxHolds",
            replaced(kSmallCatalog, "label = \"Two\"",
                     "label = \"Two\"\nhighlighted_label = \"" + std::string(76, 'X') + "\""),
            {"vorne.toml:14:1: error: the highlighted label \"" + std::string(76, 'X') +
             "\" is 76 characters, with a blank either side: the box of \"News\" would be "
             "78 cells wide, and the screen holds 76: shorten it to 74 characters at "
             "most"}},
        BrokenCatalog{"ATitleNoBoxHolds",
                      replaced(kSmallCatalog, kNewsName,
                               kNewsName + "\ntitle = \"" + std::string(77, 'T') + "\""),
                      {"vorne.toml:6:1: error: the title \"" + std::string(77, 'T') +
                       "\" is 77 characters: the box of \"News\" would be 77 cells wide, and the "
                       "screen holds 76: shorten it to 76 characters at most"}},
        BrokenCatalog{"BottomRowOnTheItems",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\nbottom_row = 5"),
                      {"vorne.toml:6:1: error: bottom_row 5 would cut the box of \"News\" above "
                       "its last item (row 5): bottom_row = 6 or more"}},
        BrokenCatalog{"BottomRowThatScrolls",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\nbottom_row = 24"),
                      {"vorne.toml:6:1: error: bottom_row 24: the line end after the box's "
                       "bottom border would scroll the screen: 23 at most"}},
        BrokenCatalog{"FarOffTheScreen",
                      replaced(kSmallCatalog, kNewsName, kNewsName + "\ncolumn = 9999999999"),
                      {"vorne.toml:6:1: error: column 9999999999 is far off the screen: rows and "
                       "columns count from 1"}}));

// Before the TOML library reads a file: how deep its keys, tables and lists
// go, how long its lines are, and a table header's key.
const std::string kTooDeep =
    "error: more than 64 levels of keys, tables and lists here, far more than a catalog needs: a "
    "dotted key or table header counts a level a part, as menu.item does two";
const std::string kTooLong =
    "error: a line of more than 4096 characters, far longer than a catalog needs: break it up";

const std::string kSyntax = " (see the TOML syntax: key = value)";

std::string repeated(const std::string& text, int count) {
  std::string result;
  for (int k = 0; k < count; ++k) result += text;
  return result;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, CatalogFileBroken,
    ::testing::Values(
        // A level a key part: the 65th starts at its dot.
        BrokenCatalog{
            "DottedKey", "a" + repeated(".a", 64) + " = 1", {"vorne.toml:1:128: " + kTooDeep}},
        BrokenCatalog{
            "TableHeader", "[a" + repeated(".a", 64) + "]", {"vorne.toml:1:129: " + kTooDeep}},
        BrokenCatalog{"ArrayOfTablesHeader",
                      "[[a" + repeated(".a", 64) + "]]",
                      {"vorne.toml:1:130: " + kTooDeep}},
        // 32 parts of the header, then the key's 33rd part.
        BrokenCatalog{"HeaderAndKey",
                      "[a" + repeated(".a", 31) + "]\nb" + repeated(".b", 32) + " = 1",
                      {"vorne.toml:2:64: " + kTooDeep}},
        // The key, then a level a bracket: the 64th "[" is the 65th level.
        BrokenCatalog{"Lists",
                      "a = " + repeated("[", 64) + repeated("]", 64),
                      {"vorne.toml:1:68: " + kTooDeep}},
        BrokenCatalog{"ListsOverLines",
                      "a = [\n" + repeated("[\n", 63) + repeated("]\n", 64),
                      {"vorne.toml:64:1: " + kTooDeep}},
        // Each "{b = " two levels: the 32nd b is the 65th.
        BrokenCatalog{"InlineTables",
                      "a = " + repeated("{b = ", 32) + "1" + repeated("}", 32),
                      {"vorne.toml:1:161: " + kTooDeep}},
        // Each "[{b = " three levels: the 22nd "[" is the 65th.
        BrokenCatalog{
            "TablesInLists", "a = " + repeated("[{b = ", 22), {"vorne.toml:1:131: " + kTooDeep}},
        // Characters, not bytes: é is two.
        BrokenCatalog{"LongLine",
                      "banner = \"" + std::string(5000, 'x') + "\"",
                      {"vorne.toml:1:4097: " + kTooLong}},
        BrokenCatalog{
            "LongLineOfLetters", "# " + repeated("é", 4095), {"vorne.toml:1:4097: " + kTooLong}},
        BrokenCatalog{"LongLineInAText",
                      "banner = \"\"\"\n" + std::string(4097, 'x') + "\n\"\"\"",
                      {"vorne.toml:2:4097: " + kTooLong}}));

// What the TOML library asserts of its input, so that a debug build would
// abort: each is told as the library's error.
const std::string kKeyStart =
    "error: Error while parsing key: expected bare key starting character or string delimiter, "
    "saw ";
const std::string kNoValue = "error: Error while parsing value: could not determine value type";

INSTANTIATE_TEST_SUITE_P(
    WhatTheLibraryAssertsOn, CatalogFileBroken,
    ::testing::Values(
        BrokenCatalog{"HeaderOfADot", "[.]", {"vorne.toml:1:2: " + kKeyStart + "'.'" + kSyntax}},
        BrokenCatalog{
            "ArrayHeaderOfADot", "[[.]]", {"vorne.toml:1:3: " + kKeyStart + "'.'" + kSyntax}},
        BrokenCatalog{
            "HeaderCutShort", "[\n", {"vorne.toml:1:2: " + kKeyStart + "'\\n'" + kSyntax}},
        BrokenCatalog{
            "HeaderOfABracket", "[[ [a]]]", {"vorne.toml:1:4: " + kKeyStart + "'['" + kSyntax}},
        BrokenCatalog{"BraceInAList", "a = [[}]]", {"vorne.toml:1:7: " + kNoValue + kSyntax}},
        BrokenCatalog{"UnicodeLineBreakInAList",
                      "a = [1, \xE2\x80\xA8]",
                      {"vorne.toml:1:9: " + kNoValue + kSyntax}},
        BrokenCatalog{"NoDigitAfterTheT",
                      "a = 1979-05-27T&07:32:00Z",
                      {"vorne.toml:1:16: error: Error while parsing time: expected 2-digit hour, "
                       "saw '&'" +
                       kSyntax}}));

// Up to the bounds, and dots, brackets and a "[" starting a line inside texts
// and comments, are what a catalog may have: the library reads the file.
TEST(CatalogFile, WithinTheBoundsTheLibraryReadsTheFile) {
  for (const std::string& text : {
           "a" + repeated(".a", 63) + " = 1",
           "[a" + repeated(".a", 31) + "]\nb" + repeated(".b", 31) + " = 1",
           "a = " + repeated("[", 63) + repeated("]", 63),
           "a = " + repeated("{b = ", 31) + "{}" + repeated("}", 31),
           "a = [" + repeated("[1, 2], ", 200) + "]",
           "a = \"" + repeated("[.{", 500) + "\" # " + repeated("[.{", 500),
           "a = '" + repeated("[.", 1000) + "'\n\"b.c\".'d.e' = {f = \"]}\\\"[\"}",
           "a = \"\"\"\n[.]\n" + repeated("[\n", 100) + "\\\"\"\"\\\n\"\"\"\"\"",
           "a = '''\n[[.]]\n" + repeated("{\n", 100) + "''''\n[ \"x\" ]\n[[ 'y' ]]",
           "a = 1 # " + std::string(4088, 'x'),
           "# " + repeated("é", 4094),
       }) {
    SCOPED_TRACE(text.substr(0, 40));
    const content::CatalogReading reading = content::read_catalog(text + "\n" + kSmallCatalog);
    for (const content::CatalogProblem& problem : reading.problems) {
      EXPECT_EQ(problem.message.find("Error while parsing"), std::string::npos) << problem.message;
      for (const std::string& bound : {kTooDeep, kTooLong}) {
        EXPECT_NE("error: " + problem.message, bound);
      }
    }
  }
}

}  // namespace
