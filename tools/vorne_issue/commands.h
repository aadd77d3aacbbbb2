// The subcommands, each on its parsed command line.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vorne_issue {

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // options with a value: -o, --keys
  std::set<std::string> flags;                // options without one
  const std::string* value(const std::string& option) const {
    const auto found = values.find(option);
    return found == values.end() ? nullptr : &found->second;
  }
  bool flag(const std::string& option) const { return flags.count(option) > 0; }
};

int check_command(const Arguments& arguments, std::ostream& out, std::ostream& err);
int render_command(const Arguments& arguments, std::ostream& out, std::ostream& err);
int shot_command(const Arguments& arguments, std::ostream& out, std::ostream& err);
int pack_command(const Arguments& arguments, std::ostream& out, std::ostream& err);
int unpack_command(const Arguments& arguments, std::ostream& out, std::ostream& err);
int new_command(const Arguments& arguments, std::ostream& out, std::ostream& err);
int publish_command(const Arguments& arguments, std::ostream& out, std::ostream& err);
int catalog_command(const Arguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace vorne_issue
