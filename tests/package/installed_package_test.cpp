// The Debian package as a user gets it: its files, owners and modes, its
// control fields, and the programs, manual pages and completion unpacked
// from it into a scratch root; beside it, an install into a prefix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/pty_terminal.h"
#include "e2e/tour_expectations.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kPackageDir = VORNE_PACKAGE_DIR;
const fs::path kPackage = kPackageDir / "vorne.deb";
const fs::path kRoot = kPackageDir / "root";
const fs::path kPrefix = kPackageDir / "prefix";
const fs::path kSampleIssue = VORNE_SAMPLE_ISSUE;
const std::string kVersion = VORNE_VERSION;

constexpr auto kScreenTimeout = std::chrono::seconds(10);
constexpr auto kExitTimeout = std::chrono::seconds(10);
constexpr char kExecutable[] = "-rwxr-xr-x";
constexpr char kReadable[] = "-rw-r--r--";
constexpr char kDirectory[] = "drwxr-xr-x";
constexpr char kRootOwner[] = "root/root";

struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a program to its end, its output and errors caught in files.
Finished run(std::vector<std::string> arguments,
             const std::vector<std::string>& environment_additions = {}) {
  const e2e::ScratchDirectory scratch;
  const std::string out_path = (scratch.path() / "out").string();
  const std::string err_path = (scratch.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment(environment_additions);
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  Finished finished;
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    finished.err = "cannot start " + arguments[0];
    return finished;
  }
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  finished.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  finished.out = read_file(out_path);
  finished.err = read_file(err_path);
  return finished;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The files every install holds, by path under the prefix, with their modes.
std::map<std::string, std::string> installed_files() {
  std::map<std::string, std::string> files = {
      {"bin/vorne", kExecutable},
      {"bin/vorne-issue", kExecutable},
      {"share/man/man1/vorne.1.gz", kReadable},
      {"share/man/man1/vorne-issue.1.gz", kReadable},
      {"share/bash-completion/completions/vorne-issue", kReadable},
      {"share/doc/vorne/README.md", kReadable},
  };
  for (const fs::directory_entry& entry : fs::directory_iterator(kSampleIssue)) {
    files["share/vorne/issue/" + entry.path().filename().string()] = kReadable;
  }
  return files;
}

// The commands that "vorne-issue --help" lists, and the usage line of each.
std::map<std::string, std::string> tool_usage_lines() {
  const std::regex listed("^  ([a-z]+)  +\\S.*$");
  std::map<std::string, std::string> usage;
  for (const std::string& line :
       lines_of(run({(kRoot / "usr/bin/vorne-issue").string(), "--help"}).out)) {
    std::smatch match;
    if (!std::regex_match(line, match, listed)) continue;
    const std::string help =
        run({(kRoot / "usr/bin/vorne-issue").string(), match[1], "--help"}).out;
    usage[match[1]] = lines_of(help).at(0);
  }
  return usage;
}

std::set<std::string> options_in(const std::string& usage_line) {
  std::set<std::string> options;
  const std::regex option("(^|[ \\[|])(--?[a-z0-9][a-z0-9-]*)");
  for (auto it = std::sregex_iterator(usage_line.begin(), usage_line.end(), option);
       it != std::sregex_iterator(); ++it) {
    options.insert((*it)[2]);
  }
  return options;
}

// What the installed completion offers for a command line whose last word is
// being typed.
std::set<std::string> completions(const std::string& words) {
  const std::string script =
      "source '" + (kRoot / "usr/share/bash-completion/completions/vorne-issue").string() +
      "'; COMP_WORDS=(" + words +
      "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vorne_issue;"
      " printf '%s\\n' \"${COMPREPLY[@]}\"";
  const Finished finished = run({"bash", "--norc", "-c", script});
  EXPECT_EQ(finished.err, "") << words;
  std::set<std::string> offered;
  for (const std::string& line : lines_of(finished.out)) {
    if (!line.empty()) offered.insert(line);
  }
  return offered;
}

TEST(InstalledPackage, HoldsEveryFileOwnedByRootWithItsMode) {
  const Finished contents = run({"dpkg-deb", "--contents", kPackage.string()});
  ASSERT_EQ(contents.status, 0) << contents.err;
  std::map<std::string, std::string> expected;
  for (const auto& [path, mode] : installed_files()) expected["./usr/" + path] = mode;
  expected["./usr/share/doc/vorne/copyright"] = kReadable;
  expected["./usr/share/doc/vorne/changelog.gz"] = kReadable;

  std::map<std::string, std::string> files;
  for (const std::string& line : lines_of(contents.out)) {
    const std::vector<std::string> fields = words_of(line);
    ASSERT_EQ(fields.size(), 6u) << line;
    const std::string& mode = fields[0];
    EXPECT_EQ(fields[1], kRootOwner) << line;
    if (mode.front() == 'd') {
      EXPECT_EQ(mode, kDirectory) << line;
    } else {
      files[fields[5]] = mode;
    }
  }
  EXPECT_EQ(files, expected);
}

TEST(InstalledPackage, ControlFieldsComeFromTheBuild) {
  const Finished fields =
      run({"dpkg-deb", "--field", kPackage.string(), "Package", "Version", "Section"});
  EXPECT_EQ(fields.out, "Package: vorne\nVersion: " + kVersion + "\nSection: text\n");
  // Computed from the programs' shared libraries, not written by hand.
  const std::string depends = run({"dpkg-deb", "--field", kPackage.string(), "Depends"}).out;
  EXPECT_NE(depends.find("libc6 (>= "), std::string::npos) << depends;
  EXPECT_NE(depends.find("libstdc++6 (>= "), std::string::npos) << depends;

  const Finished changelog =
      run({"gzip", "-dc", (kRoot / "usr/share/doc/vorne/changelog.gz").string()});
  EXPECT_EQ(changelog.out.rfind("vorne (" + kVersion + ") ", 0), 0u) << changelog.out;
}

TEST(InstalledPackage, ProgramsTellTheBuildsVersion) {
  for (const std::string program : {"vorne", "vorne-issue"}) {
    const Finished finished = run({(kRoot / "usr/bin" / program).string(), "--version"});
    EXPECT_EQ(finished.status, 0) << program;
    EXPECT_EQ(finished.out, program + " " + kVersion + "\n");
    EXPECT_EQ(finished.err, "") << program;
  }
}

TEST(InstalledPackage, ReaderOpensTheInstalledIssueOnItsTitleScreenAndQuits) {
  std::string reason;
  if (!e2e::PtyTerminal::available(&reason)) GTEST_SKIP() << "no pseudo-terminal: " << reason;
  const e2e::ScratchDirectory elsewhere;
  e2e::PtyOptions options;
  options.program = kRoot / "usr/bin/vorne";
  options.arguments = {(kRoot / "usr/share/vorne/issue").string()};
  options.working_directory = elsewhere.path();
  e2e::PtyTerminal terminal(options);

  tour::ExpectedScreen screen = tour::image_screen(kSampleIssue / "vorne1.dat");
  for (int lit = 1; lit <= tour::kQuitEntry; ++lit) {
    if (lit > 1) {
      ASSERT_TRUE(terminal.send_key(VTERM_KEY_RIGHT));
    }
    tour::draw_menu_bar(screen, lit);
    ASSERT_TRUE(terminal.wait_until([&] { return tour::differences(terminal, screen).empty(); },
                                    kScreenTimeout))
        << "bar entry " << lit << " lit:\n"
        << tour::differences(terminal, screen) << terminal.screen_dump();
  }
  ASSERT_TRUE(terminal.send_key(VTERM_KEY_ENTER));
  EXPECT_EQ(terminal.wait_exit(kExitTimeout), 0);
  EXPECT_EQ(tour::differences(terminal, tour::banner_screen()), "") << terminal.screen_dump();
}

TEST(InstalledPackage, ManualPagesRenderWithoutWarnings) {
  struct Page {
    std::string file;
    std::string header;
    std::vector<std::string> sections;
  };
  const std::vector<Page> pages = {
      {"vorne.1.gz",
       "VORNE(1)",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES", "ENVIRONMENT",
        "EXIT STATUS"}},
      {"vorne-issue.1.gz", "VORNE-ISSUE(1)", {"NAME", "SYNOPSIS", "COMMANDS", "EXIT STATUS"}},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.file);
    const Finished man =
        run({"man", "--warnings", "-l", (kRoot / "usr/share/man/man1" / page.file).string()},
            {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "");
    EXPECT_EQ(man.out.rfind(page.header + " ", 0), 0u) << man.out.substr(0, 80);
    for (const std::string& section : page.sections) {
      EXPECT_NE(man.out.find("\n" + section + "\n"), std::string::npos) << section;
    }
  }
}

std::string rendered_page(const std::string& file) {
  return run({"man", "-l", (kRoot / "usr/share/man/man1" / file).string()},
             {"MANWIDTH=100", "LC_ALL=C.UTF-8"})
      .out;
}

TEST(InstalledPackage, ReaderPageTellsEveryOptionItsHelpLists) {
  const std::string help = run({(kRoot / "usr/bin/vorne").string(), "--help"}).out;
  const std::string page = rendered_page("vorne.1.gz");
  const std::regex listed("^  (--?[a-z0-9-]+) .*$");
  int options = 0;
  for (const std::string& line : lines_of(help)) {
    std::smatch match;
    if (!std::regex_match(line, match, listed)) continue;
    ++options;
    EXPECT_NE(page.find("\n       " + match[1].str()), std::string::npos) << match[1];
  }
  EXPECT_GT(options, 0) << help;
}

// The tool's manual page and completion know every command and option its
// help lists.
TEST(InstalledPackage, ToolPageAndCompletionFollowItsHelp) {
  const std::map<std::string, std::string> usage = tool_usage_lines();
  ASSERT_FALSE(usage.empty());
  const std::string page = rendered_page("vorne-issue.1.gz");
  std::set<std::string> commands = {"help"};
  for (const auto& [command, line] : usage) {
    commands.insert(command);
    const std::string usage_prefix = "usage: ";
    ASSERT_EQ(line.rfind(usage_prefix, 0), 0u) << line;
    EXPECT_NE(page.find("\n   " + line.substr(usage_prefix.size()) + "\n"), std::string::npos)
        << "no heading for " << line;

    std::set<std::string> options = options_in(line);
    options.insert("--help");
    EXPECT_EQ(completions("vorne-issue " + command + " -"), options) << command;
  }
  EXPECT_EQ(completions("vorne-issue ''"), commands);
}

TEST(InstalledPackage, InstallIntoAPrefixHoldsTheSameFilesAndTheLicence) {
  std::map<std::string, std::string> expected = installed_files();
  expected["share/doc/vorne/LICENSE"] = kReadable;
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kPrefix)) {
    if (entry.is_directory()) continue;
    const fs::perms perms = entry.status().permissions();
    const bool executable = (perms & fs::perms::owner_exec) != fs::perms::none;
    files[fs::relative(entry.path(), kPrefix).string()] = executable ? kExecutable : kReadable;
  }
  EXPECT_EQ(files, expected);
}

}  // namespace
