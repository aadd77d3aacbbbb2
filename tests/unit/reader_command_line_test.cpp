// The reader's command line: the issue's directory, --help and --version,
// usage errors, and entering the directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "temp_directory.h"

namespace {

constexpr int kUsage = 2;
constexpr char kTryHelp[] = "Try 'vorne --help'.\n";

struct Parsed {
  app::ReaderRequest request;
  std::string out;
  std::string err;
};

Parsed parse(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  app::ReaderRequest request = app::read_command_line(arguments, out, err);
  return {std::move(request), out.str(), err.str()};
}

std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += " [" + argument + "]";
  return text;
}

TEST(ReaderCommandLine, OperandsNameTheIssueDirectory) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> directory;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"issue"}, "issue"},
      {{"/usr/share/vorne/issue"}, "/usr/share/vorne/issue"},
      {{"-"}, "-"},
      {{"--", "-x"}, "-x"},
      {{"--", "--help"}, "--help"},
      {{"--", "--"}, "--"},
      {{"issue", "--"}, "issue"},
      {{""}, ""},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse(c.arguments);
    SCOPED_TRACE(joined(c.arguments));
    EXPECT_FALSE(parsed.request.exit_status.has_value());
    EXPECT_EQ(parsed.request.directory, c.directory);
    EXPECT_EQ(parsed.out, "");
    EXPECT_EQ(parsed.err, "");
  }
}

TEST(ReaderCommandLine, HelpAndVersionPrintToStandardOutputAndEndWithZero) {
  const std::string version = std::string("vorne ") + VORNE_VERSION + "\n";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"issue", "--version"}, {"--version", "a", "b"}}) {
    const Parsed parsed = parse(arguments);
    SCOPED_TRACE(joined(arguments));
    EXPECT_EQ(parsed.request.exit_status, 0);
    EXPECT_EQ(parsed.out, version);
    EXPECT_EQ(parsed.err, "");
  }
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"issue", "--help"}, {"--help", "--bogus"}}) {
    const Parsed parsed = parse(arguments);
    SCOPED_TRACE(joined(arguments));
    EXPECT_EQ(parsed.request.exit_status, 0);
    EXPECT_EQ(parsed.out.rfind("usage: vorne [DIR]\n", 0), 0u) << parsed.out;
    EXPECT_NE(parsed.out.find("\n  --help "), std::string::npos) << parsed.out;
    EXPECT_NE(parsed.out.find("\n  --version "), std::string::npos) << parsed.out;
    EXPECT_EQ(parsed.err, "");
  }
}

TEST(ReaderCommandLine, Utf8OptionAsksForUtf8AndReadsTheIssue) {
  struct Case {
    std::vector<std::string> arguments;
    bool utf8;
    std::optional<std::string> directory;
  };
  const std::vector<Case> cases = {
      {{}, false, std::nullopt},
      {{"--utf8"}, true, std::nullopt},
      {{"--utf8", "issue"}, true, "issue"},
      {{"issue", "--utf8"}, true, "issue"},
      {{"--", "--utf8"}, false, "--utf8"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse(c.arguments);
    SCOPED_TRACE(joined(c.arguments));
    EXPECT_FALSE(parsed.request.exit_status.has_value());
    EXPECT_EQ(parsed.request.utf8, c.utf8);
    EXPECT_EQ(parsed.request.directory, c.directory);
    EXPECT_EQ(parsed.err, "");
  }
  EXPECT_NE(parse({"--help"}).out.find("\n  --utf8 "), std::string::npos);
}

TEST(ReaderCommandLine, MouseOptionAsksForClicksOnlyWhereGiven) {
  struct Case {
    std::vector<std::string> arguments;
    bool mouse;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {{}, false, false},
      {{"--mouse"}, true, false},
      {{"--mouse", "--utf8", "issue"}, true, true},
      {{"--", "--mouse"}, false, false},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse(c.arguments);
    SCOPED_TRACE(joined(c.arguments));
    EXPECT_FALSE(parsed.request.exit_status.has_value());
    EXPECT_EQ(parsed.request.mouse, c.mouse);
    EXPECT_EQ(parsed.request.utf8, c.utf8);
  }
  EXPECT_NE(parse({"--help"}).out.find("\n  --mouse "), std::string::npos);
}

TEST(ReaderCommandLine, WrongCommandLinesAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "vorne: unrecognized option '--bogus'\n"},
      {{"-h"}, "vorne: unrecognized option '-h'\n"},
      {{"--help=all"}, "vorne: unrecognized option '--help=all'\n"},
      {{"--vers"}, "vorne: unrecognized option '--vers'\n"},
      {{"issue", "-x"}, "vorne: unrecognized option '-x'\n"},
      {{"--bogus", "--help"}, "vorne: unrecognized option '--bogus'\n"},
      {{"a", "b"}, "vorne: extra operand 'b'\n"},
      {{"a", "--", "b"}, "vorne: extra operand 'b'\n"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse(c.arguments);
    SCOPED_TRACE(joined(c.arguments));
    EXPECT_EQ(parsed.request.exit_status, kUsage);
    EXPECT_EQ(parsed.err, c.message + kTryHelp);
    EXPECT_EQ(parsed.out, "");
  }
}

TEST(ReaderCommandLine, EnteringTheIssueDirectoryMakesItCurrent) {
  TempDirectory dir;
  std::filesystem::create_directory("issue");
  std::ostringstream err;
  EXPECT_TRUE(app::enter_issue_directory("issue", err));
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "issue");
  EXPECT_EQ(err.str(), "");
}

TEST(ReaderCommandLine, ADirectoryThatCannotBeEnteredIsOneLine) {
  TempDirectory dir;
  dir.write("vorne1.dat", "not a directory");
  struct Case {
    std::string directory;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", "vorne: missing: No such file or directory\n"},
      {"missing/issue", "vorne: missing/issue: No such file or directory\n"},
      {"vorne1.dat", "vorne: vorne1.dat: Not a directory\n"},
      {"", "vorne: : No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_FALSE(app::enter_issue_directory(c.directory, err)) << c.directory;
    EXPECT_EQ(err.str(), c.message);
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
  }
}

}  // namespace
