#include "tools/vorne_issue/issue_check.h"

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "console/file_name.h"
#include "console/run_time_error.h"
#include "content/catalog.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "tools/vorne_issue/article_check.h"
#include "tools/vorne_issue/bounded_read.h"
#include "tools/vorne_issue/catalog_absence.h"
#include "tools/vorne_issue/catalog_check.h"
#include "tools/vorne_issue/catalog_in_use.h"
#include "tools/vorne_issue/image_check.h"
#include "tools/vorne_issue/issue_files.h"
#include "tools/vorne_issue/reader_file.h"
#include "tools/vorne_issue/working_directory.h"

namespace vorne_issue {
namespace {

void append(Diagnostics& to, Diagnostics more) {
  to.insert(to.end(), more.begin(), more.end());
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The menus, their items and the files they name.
CheckedIssue went_through(const content::Catalog& catalog, const std::string& shown) {
  CheckedIssue checked{shown, catalog.menus.size()};
  for (const content::CatalogMenu& menu : catalog.menus) checked.items += menu.items.size();
  std::set<std::string_view> files;
  for (const ArticleFileUse& use : article_files(catalog)) files.insert(use.file);
  for (const ImageFileUse& use : image_files(catalog)) files.insert(use.file);
  checked.files = files.size();
  return checked;
}

// The most of an article file the check reads: it keeps the file and each
// of its lines in memory.
constexpr std::uint64_t kLargestArticle = std::uint64_t{16} << 20;
constexpr int kMebibyteShift = 20;

class IssueChecker {
 public:
  IssueChecker(const std::string& directory, const CatalogInUse& catalog)
      : directory_(directory),
        catalog_(*catalog.issue.reading.catalog),
        places_(catalog.issue.reading.places),
        catalog_shown_(catalog.shown) {}

  void check_articles() {
    for (const ArticleFileUse& use : article_files(catalog_, places_)) {
      auto found = open(use.file, describe_use(use), use.place);
      if (!found) continue;
      const std::string shown = shown_in(directory_, found->entry);
      const std::uint64_t size = found->identity.size;
      if (size > kLargestArticle) {
        diagnostics_.push_back(
            {shown, 0, Severity::kError,
             "too large to check: " + std::to_string(size) + " bytes, over the " +
                 std::to_string(kLargestArticle >> kMebibyteShift) + " MiB read of an article"});
        continue;
      }
      std::string bytes = read_at_most(found->file, static_cast<std::size_t>(size));
      found->file.close();
      append(check_article_file(shown, use.markers, std::move(bytes)));
    }
  }

  void check_images() {
    for (const ImageFileUse& use : image_files(catalog_, places_)) {
      auto found = open(use.file, describe_use(use), use.place);
      if (!found) continue;
      const ImageHead image = read_image_head(found->file);
      found->file.close();
      const std::string shown = shown_in(directory_, found->entry);
      append(check_image_bytes(shown, image));
      append(check_image_cells(shown, image.bytes));
    }
  }

  Diagnostics take() { return std::move(diagnostics_); }

 private:
  // What is found of a name the catalog file states is told where it states
  // it.
  void tell_of_name(std::string_view name, content::SourcePlace place, Severity severity,
                    const std::string& message) {
    const std::string utf8_name = platform::cp437::text_to_utf8(name);
    if (place.line > 0) {
      diagnostics_.push_back(
          {catalog_shown_, place.line, severity, utf8_name + ": " + message, place.column});
    } else {
      diagnostics_.push_back({shown_in(directory_, utf8_name), 0, severity, message});
    }
  }

  std::optional<ReaderFile> open(std::string_view name, const std::string& use,
                                 content::SourcePlace place) {
    const std::optional<std::string> cut = console::cut_file_name(name);
    const std::string opened_as = cut ? "as " + platform::cp437::text_to_utf8(*cut) + ", since " +
                                            std::string(console::kCutNamesRule)
                                      : std::string();
    ReaderFile found;
    try {
      found = find_as_reader(name);
    } catch (const console::RunTimeError& failure) {
      std::string message = "the reader stops with \"" +
                            std::string(console::error_message(failure.code)) + "\" opening it";
      if (failure.code == console::error::kFileNotFound) {
        message = cut ? "file not found " + opened_as : "file not found";
      }
      tell_of_name(name, place, Severity::kError, message + "; " + use);
      return std::nullopt;
    }
    if (cut) {
      tell_of_name(name, place, Severity::kWarning,
                   "the reader opens it " + opened_as + ": name the file so that it fits");
    }
    if (!found.identity.known) {
      diagnostics_.push_back({shown_in(directory_, found.entry), 0, Severity::kError,
                              std::string(kNotRegularFile) + "; " + use});
      return std::nullopt;
    }
    if (found.same_name.size() > 1) {
      std::string names;
      for (const std::string& entry : found.same_name) {
        names += (names.empty() ? "" : ", ") + entry;
      }
      diagnostics_.push_back({shown_in(directory_, found.entry), 0, Severity::kWarning,
                              std::to_string(found.same_name.size()) +
                                  " files match this name without regard to case (" + names +
                                  "); the reader opens " + found.entry});
    }
    return found;
  }

  void append(Diagnostics more) { vorne_issue::append(diagnostics_, std::move(more)); }

  std::string directory_;
  const content::Catalog& catalog_;
  const content::CatalogPlaces& places_;
  std::string catalog_shown_;
  Diagnostics diagnostics_;
};

}  // namespace

IssueCheck run_check(const std::string& directory) {
  const CatalogInUse catalog = catalog_in_use(directory);
  const content::CatalogReading& reading = catalog.issue.reading;
  IssueCheck check;
  if (!reading.catalog) {
    for (const content::CatalogProblem& problem : reading.problems) {
      check.diagnostics.push_back({catalog.shown, problem.place.line, Severity::kError,
                                   problem.message, problem.place.column});
    }
    return check;
  }
  if (catalog.issue.file.empty()) {
    check.diagnostics.push_back(checked_as_vorne1(directory.empty() ? "." : directory));
  }
  append(check.diagnostics, check_catalog(*reading.catalog, reading.places, catalog.shown));
  IssueChecker checker(directory, catalog);
  WorkingDirectory inside(directory.empty() ? "." : directory);
  checker.check_articles();
  checker.check_images();
  append(check.diagnostics, checker.take());
  check.checked = went_through(*reading.catalog, catalog.shown);
  return check;
}

Diagnostics check_issue(const std::string& directory) {
  return run_check(directory).diagnostics;
}

std::string check_summary(const std::string& directory, const IssueCheck& check) {
  std::size_t errors = 0, warnings = 0;
  for (const Diagnostic& diagnostic : check.diagnostics) {
    if (diagnostic.severity == Severity::kError) ++errors;
    if (diagnostic.severity == Severity::kWarning) ++warnings;
  }
  std::string found = "no errors or warnings";
  if (errors + warnings > 0) {
    found = errors > 0 ? counted(errors, "error", "errors") : "";
    if (errors > 0 && warnings > 0) found += ", ";
    if (warnings > 0) found += counted(warnings, "warning", "warnings");
  }
  if (!check.checked) return found;
  const CheckedIssue& checked = *check.checked;
  const std::string catalog = checked.catalog.empty()
                                  ? (directory.empty() ? "." : directory) + " as Vorne #1"
                                  : checked.catalog;
  return "checked " + catalog + ", its " + counted(checked.menus, "menu", "menus") + " of " +
         counted(checked.items, "item", "items") + " and the " +
         counted(checked.files, "file", "files") +
         (checked.files == 1 ? " it names: " : " they name: ") + found;
}

}  // namespace vorne_issue
