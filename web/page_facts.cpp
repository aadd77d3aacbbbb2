// Run by the build (in node): what the page's start script asks for before
// the program is there, as a JavaScript object — the name of an issue's
// catalog file and the title image of the catalog built in.
#include <cstdio>
#include <string>
#include <string_view>

#include "content/catalog.h"
#include "content/issue_catalog.h"

namespace {

// A JavaScript string literal of the text.
std::string quoted(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') literal += '\\';
    literal += c;
  }
  return literal + '"';
}

}  // namespace

int main() {
  std::printf("{ catalogFile: %s, titleImage: %s }\n", quoted(content::kCatalogFileName).c_str(),
              quoted(content::vorne1_catalog().title_image).c_str());
  return 0;
}
