#include "tools/vorne_issue/publish.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <system_error>

#include "console/run_time_error.h"
#include "content/issue_catalog.h"
#include "platform/cp437.h"
#include "tools/vorne_issue/base64.h"
#include "tools/vorne_issue/catalog_in_use.h"
#include "tools/vorne_issue/diagnostic.h"
#include "tools/vorne_issue/issue_check.h"
#include "tools/vorne_issue/issue_files.h"
#include "tools/vorne_issue/reader_file.h"
#include "tools/vorne_issue/tool_error.h"
#include "tools/vorne_issue/whole_file.h"
#include "tools/vorne_issue/working_directory.h"

namespace vorne_issue {
namespace {

namespace fs = std::filesystem;

// More than any issue's file or any of the page's, and little enough to hold.
constexpr std::size_t kLargestFile = std::size_t{64} << 20;
constexpr std::size_t kLargestMarker = std::size_t{1} << 20;
constexpr int kKibibyteShift = 10;
constexpr std::string_view kIndex = "index.html";
// The folder the page reads its issue from when the address names none.
constexpr std::string_view kIssueFolder = "issue/";
// Where a single file's own files go: before its first script, which reads them.
constexpr std::string_view kFirstScript = "<script>";

// A file of the site, by its path below the site's folder.
struct SiteFile {
  std::string name;
  std::string bytes;
};

// A name that stays below the folder it is taken in: relative, no . or .. parts.
bool stays_below(const std::string& name) {
  const fs::path path(name);
  if (name.empty() || path.is_absolute()) return false;
  return std::none_of(path.begin(), path.end(),
                      [](const fs::path& part) { return part == ".." || part == "."; });
}

void require_no_errors(const std::string& issue, std::ostream& err) {
  const Diagnostics diagnostics = check_issue(issue);
  for (const Diagnostic& diagnostic : diagnostics) err << format_diagnostic(diagnostic) << '\n';
  if (has_errors(diagnostics)) {
    throw ToolError(issue + ": not published: check finds errors in it (above); fix them and " +
                    "publish again");
  }
}

// The issue's files under issue/, each by the name its catalog gives, which
// is the name the page asks for first; the catalog file too, when there is one.
std::vector<SiteFile> issue_files(const std::string& issue) {
  const CatalogInUse catalog = catalog_in_use(issue);
  const content::Catalog& used = usable_catalog(catalog);
  std::vector<std::string_view> names;
  for (const ArticleFileUse& use : article_files(used)) names.push_back(use.file);
  for (const ImageFileUse& use : image_files(used)) names.push_back(use.file);
  // By the name in the site, the entry in the issue's folder.
  std::vector<std::pair<std::string, std::string>> found;
  if (!catalog.issue.file.empty()) {
    found.emplace_back(content::kCatalogFileName, catalog.issue.file);
  }
  {
    WorkingDirectory inside(issue);
    for (std::string_view name : names) {
      const std::string shown = platform::cp437::text_to_utf8(name);
      if (!stays_below(shown)) throw ToolError(shown + ": a name that leaves the issue's folder");
      try {
        found.emplace_back(shown, find_as_reader(name).entry);
      } catch (const console::RunTimeError&) {
        throw ToolError(shown_in(issue, shown) + ": not found as the reader finds it");
      }
    }
  }
  std::vector<SiteFile> files;
  std::set<std::string> taken;
  for (const auto& [name, entry] : found) {
    if (!taken.insert(name).second) continue;
    files.push_back({std::string(kIssueFolder) + name,
                     read_whole_file((fs::path(issue) / entry).string(), kLargestFile)});
  }
  return files;
}

std::string read_page_file(const std::string& page, const std::string& name) {
  return read_whole_file((fs::path(page) / name).string(), kLargestFile);
}

// The program files (JavaScript and code) that index.html names for an
// issue of one kind: "builtin" (no catalog file) or "catalog"; every kind
// without one. The page's build writes them there, in its facts.
std::vector<std::string> program_files(const std::string& index, std::string_view kind = {}) {
  std::string_view facts(index);
  const std::size_t programs = facts.find("programs: {");
  if (programs == std::string_view::npos) throw ToolError("index.html names no programs");
  facts = facts.substr(programs);
  facts = facts.substr(0, facts.find('\n'));
  if (!kind.empty()) {
    const std::size_t start = facts.find(std::string(kind) + ": {");
    if (start == std::string_view::npos)
      throw ToolError("index.html names no " + std::string(kind) + " program");
    facts = facts.substr(start);
    const std::size_t next = facts.find("}, }");
    facts = facts.substr(0, next);
  }
  static const std::regex kFile(R"('([A-Za-z0-9_-]+\.(js|wasm))')");
  std::vector<std::string> names;
  const std::string text(facts);
  for (auto match = std::sregex_iterator(text.begin(), text.end(), kFile);
       match != std::sregex_iterator(); ++match) {
    names.push_back((*match)[1].str());
  }
  return names;
}

// A text as a JavaScript string within a script element.
std::string script_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '<') {
      quoted += "\\u003c";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr std::string_view kHex = "0123456789abcdef";
      quoted += "\\u00";
      quoted += kHex[(c >> 4) & 0xf];
      quoted += kHex[c & 0xf];
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + '\n';
  return text;
}

// What publish wrote in SITE the last time; SITE must be new, empty or made by publish.
std::vector<std::string> earlier_site(const fs::path& site) {
  if (!fs::exists(site)) return {};
  if (!fs::is_directory(site)) throw ToolError(site.string() + ": not a directory");
  if (fs::is_empty(site)) return {};
  const fs::path marker = site / kSiteMarker;
  if (!fs::is_regular_file(fs::symlink_status(marker))) {
    throw ToolError(site.string() + ": not empty and not made by publish (it has no " +
                    std::string(kSiteMarker) +
                    "); give a new or empty folder, so that no file of yours is replaced");
  }
  return lines_of(read_whole_file(marker.string(), kLargestMarker));
}

void write_site(const fs::path& site, const std::vector<SiteFile>& files) {
  const std::vector<std::string> before = earlier_site(site);
  std::vector<std::string> names;
  for (const SiteFile& file : files) names.push_back(file.name);
  fs::create_directories(site);
  // Both lists first, so that a site left half written is still one publish may replace.
  std::vector<std::string> both = before;
  both.insert(both.end(), names.begin(), names.end());
  write_whole_file((site / kSiteMarker).string(), listed(both));
  for (const SiteFile& file : files) {
    const fs::path path = site / file.name;
    fs::create_directories(path.parent_path());
    write_whole_file(path.string(), file.bytes);
  }
  // What the last publish wrote and this one did not: gone, when it is still a file.
  for (const std::string& name : before) {
    if (!stays_below(name) || std::find(names.begin(), names.end(), name) != names.end()) continue;
    const fs::path path = site / name;
    std::error_code ignored;
    if (fs::is_regular_file(fs::symlink_status(path))) fs::remove(path, ignored);
  }
  write_whole_file((site / kSiteMarker).string(), listed(names));
}

std::string kibibytes(std::size_t bytes) {
  return std::to_string((bytes + (std::size_t{1} << kKibibyteShift) - 1) >> kKibibyteShift) +
         " KiB";
}

}  // namespace

std::string page_folder(const std::string* given) {
  const auto holds_page = [](const fs::path& folder) {
    std::error_code ignored;
    return fs::is_regular_file(folder / kIndex, ignored);
  };
  if (given) {
    if (!holds_page(*given)) {
      throw ToolError(*given + ": no " + std::string(kIndex) + " in it: not the page's folder");
    }
    return *given;
  }
  std::vector<fs::path> places;
  std::error_code failure;
  const fs::path tool = fs::read_symlink("/proc/self/exe", failure);
  if (!failure) {
    const fs::path bin = tool.parent_path();
    places = {bin / "web" / "page", bin.parent_path() / "share" / "vorne" / "web"};
  }
  std::string looked;
  for (const fs::path& place : places) {
    if (holds_page(place)) return place.string();
    looked += (looked.empty() ? "" : ", ") + place.string();
  }
  throw ToolError("the page's files are not found (looked in " + looked +
                  "); build them with tools/build_page.sh -b build/web, or name their folder " +
                  "with --page DIR");
}

void publish_site(const std::string& issue, const std::string& page, const std::string& site,
                  std::ostream& out, std::ostream& err) {
  require_no_errors(issue, err);
  std::vector<SiteFile> files = issue_files(issue);
  const std::size_t issue_count = files.size();
  const std::string index = read_page_file(page, std::string(kIndex));
  for (const std::string& name : program_files(index)) {
    files.push_back({name, read_page_file(page, name)});
  }
  files.push_back({std::string(kIndex), index});
  write_site(site, files);
  out << "wrote " << site << ": the page with its " << files.size() - issue_count - 1
      << " program files and the issue's " << issue_count
      << " files in issue/; any static web server serves it, as in python3 -m http.server -d "
      << site << '\n';
}

void publish_single_file(const std::string& issue, const std::string& page, const std::string& file,
                         std::ostream& out, std::ostream& err) {
  require_no_errors(issue, err);
  const std::vector<SiteFile> issue_part = issue_files(issue);
  const bool has_catalog = !catalog_in_use(issue).issue.file.empty();
  std::string index = read_page_file(page, std::string(kIndex));
  std::string within =
      "<script>\n// The page's program and its issue's files, within it: it fetches nothing.\n"
      "const vorneFilesWithin = {\n";
  for (const std::string& name : program_files(index, has_catalog ? "catalog" : "builtin")) {
    within +=
        script_string(name) + ": " + script_string(base64(read_page_file(page, name))) + ",\n";
  }
  for (const SiteFile& part : issue_part) {
    within += script_string(part.name) + ": " + script_string(base64(part.bytes)) + ",\n";
  }
  within += "};\n</script>\n";
  const std::size_t first = index.find(kFirstScript);
  if (first == std::string::npos) throw ToolError("index.html has no script");
  index.insert(first, within);
  write_whole_file(file, index);
  out << "wrote " << file << " (" << kibibytes(index.size())
      << "): the page, its program and the issue's " << issue_part.size()
      << " files in one file, which a browser opens from a disk, a mail or a web server\n";
}

}  // namespace vorne_issue
