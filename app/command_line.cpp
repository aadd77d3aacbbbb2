#include "app/command_line.h"

#include <string_view>

#include "build_info.h"
#include "platform/current_directory.h"
#include "platform/message_text.h"
#include "platform/standard_handles.h"

namespace app {
namespace {

constexpr int kSuccessStatus = 0;
constexpr std::string_view kEndOfOptions = "--";

constexpr std::string_view kHelpStart = R"(usage: vorne [DIR]

Reads the issue of Vorne whose files are in DIR (the current directory without
one) on the top left 80x25 cells of the terminal. Its catalog file vorne.toml
states its menus; without one, the issue is Vorne #1.

)";

constexpr std::string_view kHelpEnd = R"(
Keys: Left and Right move along the menu bar, Up and Down through a menu or an
article, PgUp and PgDown a page; Enter opens, Esc goes back; "Quit" ends.

Mouse: with --mouse a click on a bar entry or a menu item opens it, a click
outside an open menu goes back, and in an article a click on the upper or lower
half goes a page up or down, on "[ESC] To Exit" back; the wheel scrolls, as it
does without. The terminal's own selection then takes Shift with the mouse in
most terminals.

The screen is drawn in the character set of the locale (LC_ALL, LC_CTYPE,
LANG): UTF-8, or else ASCII and line-drawing look-alikes.

Exit status: 0 after "Quit"; the error's number when a file of the issue is
missing or broken (53 for a missing file); 1 when there is no terminal that can
show the screen; 2 for a wrong command line, a DIR that cannot be entered or a
catalog file that cannot be used.
)";

struct Option {
  std::string_view name;
  std::string_view summary;
  void (*apply)(ReaderRequest& request, std::ostream& out);
};

void print_help(ReaderRequest& request, std::ostream& out);
void print_version(ReaderRequest& request, std::ostream& out);

void draw_in_utf8(ReaderRequest& request, std::ostream&) {
  request.utf8 = true;
}

void take_clicks(ReaderRequest& request, std::ostream&) {
  request.mouse = true;
}

constexpr Option kOptions[] = {
    {"--utf8", "draw in UTF-8 whatever the locale says (as VORNE_UTF8=1 does)", draw_in_utf8},
    {"--mouse", "take the mouse's clicks (see Mouse below)", take_clicks},
    {"--help", "show this help and exit", print_help},
    {"--version", "show the version and exit", print_version},
};

void print_help(ReaderRequest& request, std::ostream& out) {
  out << kHelpStart;
  for (const Option& option : kOptions) {
    std::string name(option.name);
    name.resize(12, ' ');
    out << "  " << name << option.summary << '\n';
  }
  out << kHelpEnd;
  request.exit_status = kSuccessStatus;
}

void print_version(ReaderRequest& request, std::ostream& out) {
  out << platform::kProgramName << ' ' << build_info::kVersion << '\n';
  request.exit_status = kSuccessStatus;
}

// A lone "-" is a directory's name, as an operand.
bool is_option(std::string_view argument) {
  return argument.size() > 1 && argument.front() == '-';
}

const Option* find_option(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

ReaderRequest usage_error(std::string_view problem, std::ostream& err) {
  err << platform::error_line(problem)
      << platform::message_line("Try '" + std::string(platform::kProgramName) + " --help'.");
  return ReaderRequest{.exit_status = kCommandLineErrorStatus, .directory = std::nullopt};
}

}  // namespace

ReaderRequest read_command_line(const std::vector<std::string>& arguments, std::ostream& out,
                                std::ostream& err) {
  ReaderRequest request;
  std::vector<std::string> operands;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (options_ended || !is_option(argument)) {
      operands.push_back(argument);
    } else if (argument == kEndOfOptions) {
      options_ended = true;
    } else if (const Option* option = find_option(argument)) {
      option->apply(request, out);
      if (request.exit_status) return request;
    } else {
      return usage_error("unrecognized option '" + argument + "'", err);
    }
  }
  if (operands.size() > 1) return usage_error("extra operand '" + operands[1] + "'", err);
  if (!operands.empty()) request.directory = operands.front();
  return request;
}

bool enter_issue_directory(const std::string& directory, std::ostream& err) {
  const std::optional<std::string> refusal = platform::change_directory(directory);
  if (!refusal) return true;
  err << platform::error_line(directory + ": " + *refusal);
  return false;
}

}  // namespace app
