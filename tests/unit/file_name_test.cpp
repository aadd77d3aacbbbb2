#include "console/file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/run_time_error.h"
#include "platform/files.h"
#include "temp_directory.h"

namespace {

using namespace console::error;

template <typename Operation>
int error_code_of(Operation operation) {
  try {
    operation();
  } catch (const console::RunTimeError& e) {
    return e.code;
  }
  return 0;
}

// Relative names are shaped as if the current directory were the root of
// drive C:, wherever the program runs.
std::string current_full_name() {
  return "C:";
}

// A relative name of the given length whose parts are each kept as written.
std::string relative_name_of_length(std::size_t length) {
  constexpr std::string_view kDirectory = "DDDDDDDD\\";
  constexpr std::string_view kNineCharacterFile = "FFFFF.EEE";
  std::string name;
  while (length > kNineCharacterFile.size()) {
    name += kDirectory;
    length -= kDirectory.size();
  }
  if (length == kNineCharacterFile.size()) return name + std::string(kNineCharacterFile);
  return name + std::string(length, 'F');
}

struct Shaped {
  std::string name;
  std::string full;  // after the current directory and a backslash
};

TEST(ShapeFileNameTest, RelativeNames) {
  TempDirectory dir;
  const std::string here = current_full_name();
  const Shaped cases[] = {
      {"readme.txt", "README.TXT"},
      {"Vornepin.dat", "VORNEPIN.DAT"},
      {"ABCDEFGHIJ", "ABCDEFGH.IJ"},
      {"abcdefghijklm", "ABCDEFGH.IJK"},
      {"readme.text", "README.TEX"},
      {"longername.dat", "LONGERNA.DAT"},
      {"vrn-trky.dat", "VRN-TRKY.DAT"},
      {"x.", "X"},
      {"\x84rger.dat", "\x84RGER.DAT"},
      {"sub/file.dat", "SUB\\FILE.DAT"},
      {"sub\\file.dat", "SUB\\FILE.DAT"},
      {"sub\\\\file.dat", "SUB\\FILE.DAT"},
      {"longdirectory\\f", "LONGDIRE.CTO\\F"},
      {"c:x.dat", "X.DAT"},
      {"C:x.dat", "X.DAT"},
      {"a\\.\\b", "A\\B"},
      {"a\\..\\b", "B"},
  };
  for (const Shaped& c : cases) {
    EXPECT_EQ(console::shape_file_name(c.name), here + "\\" + c.full) << c.name;
  }
  EXPECT_EQ(console::shape_file_name("..\\x.dat"), "C:\\X.DAT");
}

TEST(ShapeFileNameTest, NamesFromTheRoot) {
  const Shaped cases[] = {
      {"\\vorne\\x.dat", "C:\\VORNE\\X.DAT"},
      {"/a/b", "C:\\A\\B"},
      {"c:\\x", "C:\\X"},
      {"\\", "C:\\"},
      {"\\..\\x", "C:\\X"},
      {"\\a\\..\\..\\b", "C:\\B"},
  };
  for (const Shaped& c : cases) EXPECT_EQ(console::shape_file_name(c.name), c.full) << c.name;
}

TEST(ShapeFileNameTest, DeepCurrentDirectoryDoesNotMakeNamesTooLong) {
  TempDirectory dir;
  const std::filesystem::path deep = dir.path() / std::string(100, 'd') / std::string(100, 'e');
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  { std::ofstream("VORNE1.DAT") << "x"; }
  EXPECT_EQ(platform::read_to_end(console::open_for_input("vorne1.dat")), "x");
  std::filesystem::current_path(dir.path());
}

TEST(ShapeFileNameTest, LongestFullName) {
  TempDirectory dir;
  constexpr std::size_t kLongest = 129;
  const std::size_t taken = current_full_name().size() + 1;
  const std::string longest = relative_name_of_length(kLongest - taken);
  EXPECT_EQ(console::shape_file_name(longest).size(), kLongest);
  const std::string too_long = relative_name_of_length(kLongest + 1 - taken);
  EXPECT_EQ(error_code_of([&] { console::shape_file_name(too_long); }), kBadFileName);
  EXPECT_EQ(error_code_of([&] { console::open_for_input(too_long); }), kBadFileName);
}

struct Refused {
  std::string name;
  int code;
};

TEST(ShapeFileNameTest, RefusedNames) {
  const Refused cases[] = {
      {"", kBadFileNameOrNumber},
      {"D:X.DAT", kDeviceUnavailable},
      {"d:x", kDeviceUnavailable},
      {"Z:\\X", kDeviceUnavailable},
      {"A*B", kBadFileName},
      {"A?", kBadFileName},
      {"C:\\A*\\B", kBadFileName},
      {std::string("A\x01"), kBadFileName},
      {std::string("A\x1F"), kBadFileName},
      {std::string("A\0B", 3), kBadFileName},
      {"A\tB", kBadFileName},
      {"A\"B", kBadFileName},
      {"A+B", kBadFileName},
      {"A,B", kBadFileName},
      {"AB:C", kBadFileName},
      {"1:X", kBadFileName},
      {"C:X:Y", kBadFileName},
      {"A;B", kBadFileName},
      {"A<B", kBadFileName},
      {"A=B", kBadFileName},
      {"A>B", kBadFileName},
      {"A[B", kBadFileName},
      {"A]B", kBadFileName},
      {"A|B", kBadFileName},
      {"A.B.C", kBadFileName},
      {"A.BCDE.F", kBadFileName},
      {"DIR.X.Y\\F", kBadFileName},
      {"...", kBadFileName},
  };
  for (const Refused& c : cases) {
    EXPECT_EQ(error_code_of([&] { console::shape_file_name(c.name); }), c.code) << c.name;
    EXPECT_EQ(error_code_of([&] { console::open_for_input(c.name); }), c.code) << c.name;
  }
}

class OpenForInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("HERE.DAT", "here");
    std::filesystem::create_directory(dir_.path() / "SUB");
    dir_.write("SUB/IN.DAT", "in");
  }
  TempDirectory dir_;
};

TEST_F(OpenForInputTest, Opens) {
  const Shaped cases[] = {
      {"here.dat", "here"},          {"HERE.DAT", "here"},   {"c:here.dat", "here"},
      {".\\here.dat", "here"},       {"sub\\in.dat", "in"},  {"SUB/IN.DAT", "in"},
      {"sub\\..\\here.dat", "here"}, {"here.dater", "here"}, {"sub\\in.datx", "in"},
  };
  for (const Shaped& c : cases)
    EXPECT_EQ(platform::read_to_end(console::open_for_input(c.name)), c.full) << c.name;
}

TEST_F(OpenForInputTest, Failures) {
  std::filesystem::create_directory(dir_.path() / "EMPTY");
  const Refused cases[] = {
      {"missing.dat", kFileNotFound},  {"sub\\missing.dat", kFileNotFound},
      {"sub", kFileNotFound},          {"sub\\", kFileNotFound},
      {"C:", kFileNotFound},           {"empty", kFileNotFound},
      {"nodir\\x.dat", kPathNotFound}, {"sub\\nodir\\x.dat", kPathNotFound},
      {"here.dat\\x", kPathNotFound},
  };
  for (const Refused& c : cases) {
    EXPECT_EQ(error_code_of([&] { console::open_for_input(c.name); }), c.code) << c.name;
  }
}

TEST_F(OpenForInputTest, UnreadableFile) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  chmod((dir_.path() / "HERE.DAT").c_str(), 0);
  EXPECT_EQ(error_code_of([] { console::open_for_input("here.dat"); }), kPathFileAccessError);
}

TEST_F(OpenForInputTest, LetterCaseOfTheEntries) {
  dir_.write("Vornepin.dat", "mixed");
  std::filesystem::create_directory(dir_.path() / "Art");
  dir_.write("Art/Vorne2.dat", "art");
  for (const char* name : {"Vornepin.dat", "VORNEPIN.DAT", "vornepin.dat"}) {
    EXPECT_EQ(platform::read_to_end(console::open_for_input(name)), "mixed") << name;
  }
  EXPECT_EQ(platform::read_to_end(console::open_for_input("art\\vorne2.dat")), "art");
}

// The program spells a name beyond ASCII in the PC's character set; the
// system's names are UTF-8, and either spelling on disk is found, cut to 8.3
// by characters. Only ASCII letters change case, as on the PC.
TEST_F(OpenForInputTest, NamesBeyondAscii) {
  // é, Ü and ï in the PC's character set; É and ü, which are not their other case there.
  const std::string e = "\x82", upper_u = "\x9A", i = "\x8B", upper_e = "\x90", u = "\x81";
  dir_.write("café.dat", "utf-8");
  dir_.write("cafécrem.dat", "cut");
  std::filesystem::create_directory(dir_.path() / "Übung");
  dir_.write("Übung/naïve.dat", "folder");
  dir_.write("r" + e + "sum" + e + ".dat", "code page");
  const Shaped found[] = {
      {"caf" + e + ".dat", "utf-8"},
      {"CAF" + e + ".DAT", "utf-8"},
      {"caf" + e + "creme.dat", "cut"},
      {upper_u + "bung\\na" + i + "ve.dat", "folder"},
      {upper_u + "BUNG/NA" + i + "VE.DAT", "folder"},
      {"R" + e + "SUM" + e + ".DAT", "code page"},
  };
  for (const Shaped& c : found) {
    EXPECT_EQ(platform::read_to_end(console::open_for_input(c.name)), c.full) << c.name;
  }
  EXPECT_EQ(error_code_of([&] { console::open_for_input("CAF" + upper_e + ".DAT"); }),
            kFileNotFound);
  EXPECT_EQ(error_code_of([&] { console::open_for_input(u + "bung\\na" + i + "ve.dat"); }),
            kPathNotFound);
}

// While reading is kept inside the issue's folder, what a link leads to
// outside it is refused as access is; everything else opens as before.
TEST(ReadingKeptInsideTest, RefusesWhatLeadsOutOfTheFolder) {
  namespace fs = std::filesystem;
  TempDirectory outside;
  outside.write("SECRET.DAT", "secret");
  fs::create_directory("ISSUE");
  fs::current_path("ISSUE");
  outside.write("ISSUE/real.dat", "real");
  fs::create_symlink("real.dat", "IN.DAT");
  fs::create_symlink(outside.path() / "SECRET.DAT", "OUT.DAT");
  fs::create_directory_symlink(outside.path(), "OUTDIR");
  const auto read = [](const char* name) {
    return platform::read_to_end(console::open_for_input(name));
  };
  {
    const platform::ReadingKeptInside kept;
    EXPECT_EQ(read("in.dat"), "real");
    EXPECT_EQ(read("Real.Dat"), "real");
    EXPECT_EQ(error_code_of([] { console::open_for_input("out.dat"); }), kPathFileAccessError);
    EXPECT_EQ(error_code_of([] { console::open_for_input("outdir\\secret.dat"); }),
              kPathFileAccessError);
    EXPECT_EQ(error_code_of([] { console::open_for_input("..\\secret.dat"); }),
              kPathFileAccessError);
    EXPECT_EQ(error_code_of([] { console::open_for_input("missing.dat"); }), kFileNotFound);
  }
  EXPECT_EQ(read("out.dat"), "secret");
}

TEST_F(OpenForInputTest, ExactMatchWins) {
  dir_.write("vornepin.dat", "lower");
  dir_.write("VORNEPIN.DAT", "upper");
  EXPECT_EQ(platform::read_to_end(console::open_for_input("Vornepin.dat")), "upper");
  EXPECT_EQ(platform::match_name_in_directory(".", "vornepin.dat"), "vornepin.dat");
  EXPECT_EQ(platform::match_name_in_directory(".", "VORNEPIN.DAT"), "VORNEPIN.DAT");
  // Of two entries that differ only in case, the first in byte order.
  EXPECT_EQ(platform::match_name_in_directory(".", "Vornepin.Dat"), "VORNEPIN.DAT");
  EXPECT_EQ(platform::match_name_in_directory("SUB", "in.dat"), "IN.DAT");
  EXPECT_EQ(platform::match_name_in_directory(".", "nothing.dat"), "");
}

}  // namespace
