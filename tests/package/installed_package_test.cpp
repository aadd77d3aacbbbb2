// The Debian package as a user gets it: its files, owners and modes, its
// control fields, and the programs, manual pages and completion unpacked
// from it into a scratch root; beside it, an install into a prefix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
const fs::path kSecondIssue = VORNE_SECOND_ISSUE;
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
      {"share/man/man5/vorne.toml.5.gz", kReadable},
      {"share/bash-completion/completions/vorne-issue", kReadable},
      {"share/doc/vorne/README.md", kReadable},
      {"share/doc/vorne/docs/TERMINALS.md", kReadable},
      {"share/doc/vorne/docs/SSH.md", kReadable},
      {"share/doc/vorne/docs/WEB-PAGE.md", kReadable},
      {"share/doc/vorne/docs/SAFETY.md", kReadable},
      {"share/doc/vorne/docs/title.png", kReadable},
      {"share/doc/vorne/docs/second-issue-title.png", kReadable},
      {"share/doc/vorne/docs/second-issue-menu.png", kReadable},
      {"share/doc/vorne/docs/web-page.png", kReadable},
      {"share/doc/vorne/docs/web-phone.png", kReadable},
      {"share/doc/vorne/docs/end-light-terminal.png", kReadable},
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

// The README and the documents installed beside it show their pictures from
// where they are installed: each picture they name is there too.
TEST(InstalledPackage, DocumentsFindThePicturesTheyShow) {
  const fs::path docs = kRoot / "usr/share/doc/vorne";
  const std::regex picture(R"re(!\[[^\]]*\]\(([^)\s]+)\)|<img src="([^"]+)")re");
  int pictures = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(docs)) {
    if (entry.path().extension() != ".md") continue;
    const std::string text = read_file(entry.path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), picture);
         it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / name))
          << fs::relative(entry.path(), docs) << " shows " << name;
      ++pictures;
    }
  }
  EXPECT_GT(pictures, 0);
}

TEST(InstalledPackage, ControlFieldsComeFromTheBuild) {
  const Finished fields =
      run({"dpkg-deb", "--field", kPackage.string(), "Package", "Version", "Section"});
  EXPECT_EQ(fields.out, "Package: vorne\nVersion: " + kVersion + "\nSection: text\n");
  // Computed from the programs' shared libraries, not written by hand.
  const std::string depends = run({"dpkg-deb", "--field", kPackage.string(), "Depends"}).out;
  EXPECT_NE(depends.find("libc6 (>= "), std::string::npos) << depends;
  EXPECT_NE(depends.find("libstdc++6 (>= "), std::string::npos) << depends;
  // The completion it installs is read by bash-completion alone.
  EXPECT_EQ(run({"dpkg-deb", "--field", kPackage.string(), "Recommends"}).out, "bash-completion\n");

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

// An installed manual page by its file name, such as "vorne.toml.5.gz".
fs::path installed_page(const std::string& file) {
  const std::string section = file.substr(file.size() - std::string_view("1.gz").size(), 1);
  return kRoot / "usr/share/man" / ("man" + section) / file;
}

const std::vector<std::string> kManualPages = {"vorne.1.gz", "vorne-issue.1.gz", "vorne.toml.5.gz"};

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
      {"vorne.toml.5.gz",
       "VORNE.TOML(5)",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "THE CATALOG", "A MENU", "AN ITEM", "LIMITS", "EXAMPLE",
        "ERRORS", "SEE ALSO"}},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.file);
    const Finished man = run({"man", "--warnings", "-l", installed_page(page.file).string()},
                             {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "");
    EXPECT_EQ(man.out.rfind(page.header + " ", 0), 0u) << man.out.substr(0, 80);
    for (const std::string& section : page.sections) {
      EXPECT_NE(man.out.find("\n" + section + "\n"), std::string::npos) << section;
    }
  }
}

std::string rendered_page(const std::string& file, const std::string& width = "100") {
  return run({"man", "-l", installed_page(file).string()}, {"MANWIDTH=" + width, "LC_ALL=C.UTF-8"})
      .out;
}

std::string page_source(const std::string& file) {
  return run({"gzip", "-dc", installed_page(file).string()}).out;
}

// The tags of a page's .TP entries, as the page shows them: each tag line
// of the source set alone in a paragraph of its own.
std::vector<std::string> shown_tags(const std::string& source) {
  const std::vector<std::string> lines = lines_of(source);
  const e2e::ScratchDirectory scratch;
  const fs::path tags = scratch.path() / "tags.1";
  std::ofstream out(tags);
  out << ".TH TAGS 1\n";
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k] == ".TP" || lines[k].starts_with(".TP ")) out << ".PP\n" << lines[k + 1] << '\n';
  }
  out.close();
  const std::string shown =
      run({"man", "-l", tags.string()}, {"MANWIDTH=200", "LC_ALL=C.UTF-8"}).out;
  const std::string paragraph_indent(7, ' ');
  std::vector<std::string> texts;
  for (const std::string& line : lines_of(shown)) {
    if (line.starts_with(paragraph_indent) && line.size() > 7 && line[7] != ' ') {
      texts.push_back(line.substr(7));
    }
  }
  return texts;
}

// A tag stands on a line of its own, or two blanks or more before its text:
// with one blank it reads as the text's first words ("A menu Up and Down").
TEST(InstalledPackage, ManualPagesKeepEveryTagApartFromItsText) {
  for (const std::string& file : kManualPages) {
    SCOPED_TRACE(file);
    const std::vector<std::string> tags = shown_tags(page_source(file));
    ASSERT_FALSE(tags.empty());
    const std::vector<std::string> lines = lines_of(rendered_page(file, "80"));
    std::size_t next = 0;
    for (const std::string& tag : tags) {
      const auto starts_with_tag = [&](const std::string& line) {
        const std::size_t text = line.find_first_not_of(' ');
        return text != std::string::npos && line.compare(text, tag.size(), tag) == 0;
      };
      const auto found = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(next),
                                      lines.end(), starts_with_tag);
      ASSERT_NE(found, lines.end()) << "the tag \"" << tag << "\" is not shown at a line's start";
      next = static_cast<std::size_t>(found - lines.begin()) + 1;
      const std::string after = found->substr(found->find_first_not_of(' ') + tag.size());
      EXPECT_TRUE(after.empty() || after.starts_with("  ")) << *found;
    }
  }
}

// The keys a table of a catalog file takes, as the installed tool tells them
// for a key it does not know there.
std::set<std::string> keys_the_tool_takes(const std::string& catalog) {
  const e2e::ScratchDirectory issue;
  std::ofstream(issue.path() / "vorne.toml") << catalog;
  const Finished finished =
      run({(kRoot / "usr/bin/vorne-issue").string(), "catalog", issue.path().string()});
  const std::string listed = "the keys there are ";
  for (const std::string& line : lines_of(finished.err)) {
    const std::size_t at = line.find(listed);
    if (line.find("unknown key \"not_a_key\"") == std::string::npos || at == std::string::npos) {
      continue;
    }
    std::set<std::string> keys;
    std::istringstream names(line.substr(at + listed.size()));
    for (std::string name; std::getline(names, name, ',');) {
      keys.insert(name.substr(name.find_first_not_of(' ')));
    }
    return keys;
  }
  ADD_FAILURE() << "no unknown key told for:\n" << catalog << finished.err;
  return {};
}

// The keys the catalog's page tells under a heading: its .TP tags up to the
// next heading, [[menu]] and [[menu.item]] as the keys menu and item.
std::set<std::string> keys_the_page_tells(const std::string& source, const std::string& heading) {
  const std::vector<std::string> lines = lines_of(source);
  auto line = std::find(lines.begin(), lines.end(), ".SH " + heading);
  EXPECT_NE(line, lines.end()) << heading;
  std::set<std::string> keys;
  for (; line != lines.end() && line + 1 != lines.end(); ++line) {
    if (line->starts_with(".SH ") && *line != ".SH " + heading) break;
    if (line->starts_with(".SS ")) break;
    if (*line != ".TP" && !line->starts_with(".TP ")) continue;
    std::vector<std::string> words = words_of(*(line + 1));
    if (words.size() < 2) continue;
    std::string key = words[1];  // after .B or .BR
    if (key.starts_with("[[")) key = key.substr(key.find_last_of("[.") + 1);
    keys.insert(key.substr(0, key.find(']')));
  }
  return keys;
}

TEST(InstalledPackage, CatalogPageTellsEveryKeyOfEachTable) {
  const std::string source = page_source("vorne.toml.5.gz");
  EXPECT_EQ(keys_the_page_tells(source, "THE CATALOG"), keys_the_tool_takes("not_a_key = 1\n"));
  EXPECT_EQ(keys_the_page_tells(source, "A MENU"),
            keys_the_tool_takes("[[menu]]\nnot_a_key = 1\n"));
  EXPECT_EQ(keys_the_page_tells(source, "AN ITEM"),
            keys_the_tool_takes("[[menu]]\n[[menu.item]]\nnot_a_key = 1\n"));
}

// The example as a reader of the page copies it: the lines set in from its
// text, with the second issue's files beside it.
TEST(InstalledPackage, CatalogPageExampleIsAnIssueThatChecks) {
  const std::vector<std::string> lines = lines_of(rendered_page("vorne.toml.5.gz", "80"));
  auto line = std::find(lines.begin(), lines.end(), "EXAMPLE");
  ASSERT_NE(line, lines.end());
  const std::string example_indent(11, ' ');
  while (line != lines.end() && !line->starts_with(example_indent)) ++line;
  std::string catalog;
  for (; line != lines.end() && (line->empty() || line->starts_with(example_indent)); ++line) {
    catalog += (line->empty() ? "" : line->substr(example_indent.size())) + "\n";
  }
  ASSERT_NE(catalog.find("[[menu.item]]"), std::string::npos) << catalog;

  const e2e::ScratchDirectory issue;
  issue.copy_files_from(kSecondIssue);
  std::ofstream(issue.path() / "vorne.toml") << catalog;
  const Finished check =
      run({(kRoot / "usr/bin/vorne-issue").string(), "check", issue.path().string()});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out.find(": warning: "), std::string::npos) << check.out;
  EXPECT_EQ(check.err, "");
}

// new suggests the reader installed beside it: by its name where PATH finds
// it, else by its path.
TEST(InstalledPackage, NewSuggestsTheReaderBesideIt) {
  const std::string tool = (kRoot / "usr/bin/vorne-issue").string();
  const fs::path reader = kRoot / "usr/bin/vorne";
  const e2e::ScratchDirectory scratch;
  const std::string issue = (scratch.path() / "myissue").string();
  const std::string made = "vorne-issue new: made " + issue + "; try: ";
  const Finished on_path = run({tool, "new", issue}, {"PATH=" + reader.parent_path().string()});
  EXPECT_EQ(on_path.out, made + "vorne " + issue + "\n") << on_path.err;

  fs::remove_all(issue);
  const Finished beside = run({tool, "new", issue}, {"PATH=/nowhere"});
  const std::string line = beside.out;
  ASSERT_TRUE(line.starts_with(made) && line.ends_with(" " + issue + "\n")) << line;
  const std::string program =
      line.substr(made.size(), line.size() - made.size() - issue.size() - 2);
  EXPECT_TRUE(fs::equivalent(program, reader)) << program;
}

TEST(InstalledPackage, ToolHelpTellsTheHelpCommand) {
  const Finished help = run({(kRoot / "usr/bin/vorne-issue").string(), "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("\"vorne-issue help COMMAND\""), std::string::npos) << help.out;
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
