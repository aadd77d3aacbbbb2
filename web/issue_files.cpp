#include "web/issue_files.h"

#include <emscripten.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/browser/browser_wait.h"
#include "platform/cp437.h"

// The host fetches the names (a line each) and puts what it finds among the
// page's files (platform/browser/browser_files.h). When the first one is at
// hand already, it is stored at once (true); otherwise the wait that follows
// ends once it is stored. The page holds keys back until the rest are in.
EM_JS(bool, host_fetch_issue, (const char* names),
      { return Module.host.fetchIssue(UTF8ToString(names).split("\n"), Module); });
EM_JS(bool, host_fetch_catalog, (), { return Module.host.fetchCatalog(Module); });
VORNE_HOST_WAIT(host_wait_for_files, (), Module.host.filesIn());
EM_JS(int, host_issue_directory, (char* buffer, int size),
      { return stringToUTF8(Module.host.issueDirectory(), buffer, size); });

namespace {

constexpr int kLongestDirectory = 1024;

std::vector<std::string_view> issue_file_names(const content::Catalog& catalog) {
  std::vector<std::string_view> names{catalog.title_image};
  const auto add = [&](std::string_view name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
  };
  for (const content::CatalogMenu& menu : catalog.menus) {
    for (const content::CatalogItem& item : menu.items) {
      add(item.file);
      add(item.picture);
    }
  }
  return names;
}

}  // namespace

namespace web {

void fetch_issue_files(const content::Catalog& catalog) {
  // The server's names are UTF-8; the catalog's in the PC's character set.
  std::string lines;
  for (std::string_view name : issue_file_names(catalog)) {
    if (!lines.empty()) lines += '\n';
    lines += platform::cp437::text_to_utf8(name);
  }
  if (!host_fetch_issue(lines.c_str())) host_wait_for_files();
}

void fetch_catalog_file() {
  if (!host_fetch_catalog()) host_wait_for_files();
}

std::string issue_directory() {
  std::string directory(kLongestDirectory, '\0');
  directory.resize(
      static_cast<std::size_t>(host_issue_directory(directory.data(), kLongestDirectory + 1)));
  return directory;
}

}  // namespace web
