#include "app/reader_catalog.h"

#include <string>

#include "content/issue_catalog.h"
#include "platform/message_text.h"

namespace app {

std::optional<ReaderCatalog> reader_catalog(std::ostream& err, std::string_view directory) {
  content::IssueCatalog issue = content::issue_catalog();
  std::string shown(directory);
  if (!shown.empty() && shown.back() != '/') shown += '/';
  shown += issue.file;
  for (const content::CatalogProblem& problem : issue.reading.problems) {
    err << platform::message_line(content::problem_text(shown, problem));
  }
  if (!issue.reading.catalog) return std::nullopt;
  return ReaderCatalog{std::move(*issue.reading.catalog), !issue.file.empty()};
}

}  // namespace app
