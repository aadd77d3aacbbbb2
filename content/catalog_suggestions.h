// What a catalog's problems suggest writing, from the maker's own file where
// it has something to go on: the file another item opens, the background an
// item sets, a marker the file's other items leave free. Each is a value as
// the file would state it; none when the file has nothing to go on, and the
// key's placeholder stands instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/toml_library.h"

namespace content::suggest {

// A title image: the first background an item sets (a title screen is one
// of the backgrounds often).
std::optional<std::string> title_image(const toml::table& catalog);

// An article file for an item of a menu: the first that another item of the
// menu opens, else the first of the catalog's.
std::optional<std::string> article(const toml::table& catalog, const toml::table& menu);

// A marker for an item that opens the article file: like its other items'
// markers ("Begin3" after "Begin1" and "Begin2"), and taken by none of them.
std::string marker(const toml::table& catalog, std::string_view file, std::string_view fallback);

// A label for the item: its highlighted label.
std::optional<std::string> label(const toml::table& item);

// A name for the menu: its title.
std::optional<std::string> name(const toml::table& menu);

// A value of another type, written as the type the key takes when it says
// the same: "6" as 6, 1991 as "1991", "true" as true.
std::optional<std::string> retyped(const toml::node& value, toml::node_type type);

// A file name that leaves the folder, as the name of its last part
// alone: "../art/cover.dat" as "cover.dat".
std::optional<std::string> within_folder(std::string_view name);

}  // namespace content::suggest
