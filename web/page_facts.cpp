// Run by the build (in node), with what it is to tell:
//   facts  what the page's start script asks for before the program is
//          there, as a JavaScript object: the name of an issue's catalog
//          file and its key of the title image, and the title image and the
//          name of the catalog built in
//   name   that name as the text of an HTML element
//   icon   the page's icon, a glyph of the console font, as a data: address
#include <cstdio>
#include <string>
#include <string_view>

#include "content/catalog.h"
#include "content/catalog_file.h"
#include "content/issue_catalog.h"
#include "platform/cp437.h"
#include "platform/pc_palette.h"
#include "platform/raster/console_font.h"

namespace {

// The icon: the magazine's initial in light green on black, in a square.
constexpr unsigned char kIconGlyph = 'V';
constexpr int kIconForeground = 10;
constexpr int kIconBackground = 0;
constexpr int kIconSide = platform::kGlyphHeight;

// A JavaScript string literal of the text.
std::string quoted(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') literal += '\\';
    if (c == '<') {
      literal += "\\u003c";  // never "</script" within the page
      continue;
    }
    literal += c;
  }
  return literal + '"';
}

std::string html_text(std::string_view text) {
  std::string html;
  for (const char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

std::string hex_colour(int number) {
  const platform::Rgb rgb = platform::pc_color(number);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

// Every pixel of the glyph as a run of a row, a pixel a unit, the glyph in
// the middle of the square.
std::string icon_svg() {
  const platform::Glyph& glyph = platform::builtin_glyphs()[kIconGlyph];
  const int left = (kIconSide - platform::kGlyphWidth) / 2;
  std::string path;
  for (int y = 0; y < platform::kGlyphHeight; ++y) {
    for (int x = 0; x < platform::kGlyphWidth;) {
      const auto lit = [&](int at) { return (glyph[y] >> (platform::kGlyphWidth - 1 - at)) & 1; };
      if (!lit(x)) {
        ++x;
        continue;
      }
      int run = 1;
      while (x + run < platform::kGlyphWidth && lit(x + run)) ++run;
      path += "M" + std::to_string(left + x) + " " + std::to_string(y) + "h" + std::to_string(run) +
              "v1h-" + std::to_string(run) + "z";
      x += run;
    }
  }
  const std::string side = std::to_string(kIconSide);
  return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " + side + " " + side +
         "' shape-rendering='crispEdges'><rect width='" + side + "' height='" + side + "' fill='" +
         hex_colour(kIconBackground) + "'/><path fill='" + hex_colour(kIconForeground) + "' d='" +
         path + "'/></svg>";
}

std::string data_address(std::string_view type, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "data:" + std::string(type) + ",";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') ||
                       std::string_view("'=:/.-").find(c) != std::string_view::npos;
    if (plain) {
      address += c;
    } else {
      address += '%';
      address += kHex[byte >> 4];
      address += kHex[byte & 0xF];
    }
  }
  return address;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view asked = argc > 1 ? argv[1] : "";
  const content::Catalog& builtin = content::vorne1_catalog();
  const std::string name = platform::cp437::text_to_utf8(builtin.name);
  if (asked == "facts") {
    std::printf("{ catalogFile: %s, titleImageKey: %s, titleImage: %s, name: %s }\n",
                quoted(content::kCatalogFileName).c_str(),
                quoted(content::catalog_key::kTitleImage).c_str(),
                quoted(builtin.title_image).c_str(), quoted(name).c_str());
  } else if (asked == "name") {
    std::printf("%s\n", html_text(name).c_str());
  } else if (asked == "icon") {
    std::printf("%s\n", data_address("image/svg+xml", icon_svg()).c_str());
  } else {
    std::fprintf(stderr, "usage: page_facts facts|name|icon\n");
    return 2;
  }
  return 0;
}
