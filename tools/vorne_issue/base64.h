// Base64 (RFC 4648, with padding), for bytes within a web page's text.
#pragma once

#include <string>
#include <string_view>

namespace vorne_issue {

std::string base64(std::string_view bytes);

}  // namespace vorne_issue
