#include "tools/vorne_issue/catalog_in_use.h"

#include "tools/vorne_issue/tool_error.h"
#include "tools/vorne_issue/working_directory.h"

namespace vorne_issue {

CatalogInUse catalog_in_use(const std::string& directory) {
  CatalogInUse catalog;
  {
    WorkingDirectory inside(directory.empty() ? "." : directory);
    catalog.issue = content::issue_catalog();
  }
  if (!catalog.issue.file.empty()) catalog.shown = shown_in(directory, catalog.issue.file);
  return catalog;
}

const content::Catalog& usable_catalog(const CatalogInUse& catalog) {
  if (catalog.issue.reading.catalog) return *catalog.issue.reading.catalog;
  std::vector<std::string> lines;
  for (const content::CatalogProblem& problem : catalog.issue.reading.problems) {
    lines.push_back(content::problem_text(catalog.shown, problem));
  }
  throw CatalogUnusable(std::move(lines));
}

std::string shown_in(const std::string& directory, const std::string& file) {
  if (directory.empty() || directory == ".") return file;
  return directory + (directory.back() == '/' ? "" : "/") + file;
}

}  // namespace vorne_issue
