// `vorne-issue publish`: an issue with the reader's web page, as a folder
// for any static web host or as one HTML file that holds everything.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace vorne_issue {

// The folder of the page's files: the one given (--page), else the first
// that holds them of: beside the tool in a build directory (web/page, where
// the page's tests build it) and where the package installs them
// (share/vorne/web beside bin/). Throws ToolError when there is none.
std::string page_folder(const std::string* given);

// The name of the file publish leaves in a site it made, which lets it
// replace that site; it lists the files publish wrote there.
inline constexpr std::string_view kSiteMarker = ".vorne-publish";

// Writes the site: the page's files, and the issue's under issue/. Throws
// ToolError when the issue has errors (check's diagnostics go to err first),
// when the page's files are missing, or when SITE holds files publish did
// not make.
void publish_site(const std::string& issue, const std::string& page, const std::string& site,
                  std::ostream& out, std::ostream& err);

// Writes one HTML file with the page, the program the issue needs and the
// issue's files within it.
void publish_single_file(const std::string& issue, const std::string& page, const std::string& file,
                         std::ostream& out, std::ostream& err);

}  // namespace vorne_issue
