#include "web/issue_files.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalog.h"

// The host script fetches the names (a line each) from the issue's
// directory, and what it finds goes into the current directory. The wait
// ends with the first name; the page holds keys back until the rest are in.
EM_ASYNC_JS(void, host_fetch_issue, (const char* names), {
  await Module.host.fetchIssue(
      UTF8ToString(names).split("\n"), function(file) { FS.writeFile(file.name, file.bytes); });
});

namespace web {
namespace {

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

void fetch_issue_files() {
  std::string lines;
  for (std::string_view name : issue_file_names(content::vorne1_catalog())) {
    if (!lines.empty()) lines += '\n';
    lines += name;
  }
  host_fetch_issue(lines.c_str());
}

}  // namespace web
