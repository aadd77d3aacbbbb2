#include "tools/vorne_issue/command_line.h"

#include <algorithm>
#include <string_view>

#include "build_info.h"
#include "tools/vorne_issue/commands.h"

namespace vorne_issue {
namespace {

constexpr int kSuccess = 0;
constexpr int kUsageError = 2;

using Handler = int (*)(const Arguments&, std::ostream&, std::ostream&);

struct Command {
  std::string_view name;
  std::string_view summary;
  std::string_view help;
  std::vector<std::string_view> value_options;
  std::vector<std::string_view> flag_options;
  std::size_t least_positional;
  std::size_t most_positional;
  Handler handler;
};

constexpr std::string_view kOverview = R"(usage: vorne-issue COMMAND [ARGUMENTS]

Tools for the people who make an issue of Vorne, built from the reader's own
code: they read the files the way the reader reads them.

)";

constexpr std::string_view kOverviewEnd = R"(
"vorne-issue COMMAND --help" tells more about each command, and
"vorne-issue --version" the version.
)";

constexpr std::string_view kCheckHelp = R"(usage: vorne-issue check [DIR]

Checks the issue in DIR (the current directory without one) the way the reader
will read it: every file the menus name, found without regard to letter case;
every article the menus open, from its marker line through the header (title,
author, line count, an unused line) and the body to its <EOF> line; every
screen image against the full screen at B800:0000.

Reports like a compiler, "file:line: error: message" or "file: warning:
message", and exits with status 1 when there is an error, 0 otherwise.
Errors are what the reader fails on or cannot show (a missing file or marker,
a line count that hides lines, LF-only line ends); warnings are what shows,
but not as meant (titles over 17 characters, lines over 80 columns, partial
images, blinking cells).
)";

constexpr std::string_view kRenderHelp =
    R"(usage: vorne-issue render FILE.dat [-o OUT] [--png | --ansi | --html]

Draws the screen image FILE.dat as the reader shows it on a blank screen:
  --png   a 640x400 PNG in the VGA palette with the 8x16 glyphs of code page
          437 from a Linux console font; blinking cells in their visible phase
  --ansi  24-bit SGR colour text with UTF-8 glyphs, for a terminal
  --html  a web page
Without one of them the extension of OUT chooses (.png, .ans or .txt, .html or
.htm); without -o, or with "-o -", ANSI text goes to standard output.
)";

constexpr std::string_view kShotHelp =
    R"(usage: vorne-issue shot DIR [-o OUT] [--keys KEYS] [--png | --ansi | --html]

Runs the reader in DIR without a terminal, types KEYS one at a time as it
waits for them, and draws the screen it shows when they run out (output as
for render). KEYS are names separated by spaces or commas:
  left right up down pgup pgdn enter esc space
  wait      a wait in which no key comes
  c         any one character: that key
and NAME*N types a key N times. Without --keys (or with --keys '') the shot
is the title screen with the menu bar. For example, the first article:
  vorne-issue shot issue -o intro.png --keys 'enter enter'
Exits with 1 when the reader ended with an error (its report is on the shot).
)";

constexpr std::string_view kPackHelp = R"(usage: vorne-issue pack ART -o FILE.dat [--cp437 | --utf8]

Draws ANSI art on the 80x25 screen and writes the screen image for it (4007
bytes: the header for B800:0000, then the cells). The art is code page 437
bytes, as ANSI art editors save it, or UTF-8 text; either way with
  SGR colours: 0 1 22 5 25 7 27 30-37 39 40-47 49, 90-97 and 100-107 (a bright
    background sets the blink bit), 38/48 with 5;n or 2;r;g;b (nearest colour)
  cursor moves: CUU CUD CUF CUB (A B C D), CUP (H f), save and restore (s u)
  erase: ED (J) and EL (K); CR, LF (to the next row's start), TAB (every 8)
  a wrap after column 80; Ctrl-Z ends the art, and a SAUCE record after it is
  skipped.
Every other byte (or character) is a glyph. Cells below row 25 are dropped,
with a warning. Without an option the art is read as UTF-8 when it is valid
UTF-8 with characters beyond ASCII, as code page 437 otherwise.
)";

constexpr std::string_view kUnpackHelp = R"(usage: vorne-issue unpack FILE.dat -o ART.ans [--utf8]

Writes the screen image as ANSI art that pack turns back into the same image,
byte for byte, whatever its cells hold: code page 437 bytes, every row of 80
cells wrapping into the next, and a SAUCE record for 80x25 (or, with --utf8,
UTF-8 text, a line a row). Colours are SGR sequences (bold for the bright
foregrounds, blink for the blink bit).

Glyphs that art programs take as controls (in code page 437 NUL, BEL, BS, TAB,
LF, CR, Ctrl-Z and ESC; in UTF-8 only NUL) are written as ESC [ < n ~ and a
look-alike glyph: other programs skip the sequence and show the look-alike,
pack puts the real glyph back. An image that is not a full screen is written
as the screen it makes, with a warning.
)";

constexpr std::string_view kNewHelp = R"(usage: vorne-issue new DIR

Makes DIR (or fills it when it is empty) with the nine files of an issue: the
five article files, with a placeholder article under every marker the menus
look for, its header and line count right; and the four screen images as
placeholder screens that name their files. The reader opens it, and check
passes on it.
)";

const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"check",
       "check an issue directory the way the reader will read it",
       kCheckHelp,
       {},
       {},
       0,
       1,
       check_command},
      {"render",
       "draw a screen image as PNG, ANSI text or HTML",
       kRenderHelp,
       {"-o"},
       {"--png", "--ansi", "--html"},
       1,
       1,
       render_command},
      {"shot",
       "run the reader with typed keys and draw the screen it leaves",
       kShotHelp,
       {"-o", "--keys"},
       {"--png", "--ansi", "--html"},
       1,
       1,
       shot_command},
      {"pack",
       "make a screen image from ANSI art or UTF-8 text with colours",
       kPackHelp,
       {"-o"},
       {"--cp437", "--utf8"},
       1,
       1,
       pack_command},
      {"unpack",
       "write a screen image as ANSI art that packs back to it",
       kUnpackHelp,
       {"-o"},
       {"--utf8"},
       1,
       1,
       unpack_command},
      {"new",
       "make a fresh issue directory with placeholder files",
       kNewHelp,
       {},
       {},
       1,
       1,
       new_command},
  };
  return all;
}

void print_overview(std::ostream& out) {
  out << kOverview;
  for (const Command& command : commands()) {
    std::string name(command.name);
    name.resize(8, ' ');
    out << "  " << name << command.summary << '\n';
  }
  out << kOverviewEnd;
}

bool is_help(std::string_view argument) {
  return argument == "--help" || argument == "-h";
}

bool listed(const std::vector<std::string_view>& options, std::string_view option) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

int usage_error(const Command& command, const std::string& problem, std::ostream& err) {
  err << "vorne-issue " << command.name << ": " << problem << "\n"
      << "see \"vorne-issue " << command.name << " --help\"\n";
  return kUsageError;
}

int run(const Command& command, const std::vector<std::string>& arguments, std::ostream& out,
        std::ostream& err) {
  Arguments parsed;
  bool options_end = false;
  for (std::size_t k = 1; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (!options_end && is_help(argument)) {
      out << command.help;
      return kSuccess;
    }
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && listed(command.value_options, argument)) {
      if (k + 1 == arguments.size()) return usage_error(command, argument + " needs a value", err);
      parsed.values[argument] = arguments[++k];
    } else if (!options_end && listed(command.flag_options, argument)) {
      parsed.flags.insert(argument);
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      return usage_error(command, "unknown option " + argument, err);
    } else {
      parsed.positional.push_back(argument);
    }
  }
  if (parsed.positional.size() < command.least_positional) {
    return usage_error(command, "too few arguments", err);
  }
  if (parsed.positional.size() > command.most_positional) {
    return usage_error(command, "too many arguments", err);
  }
  return command.handler(parsed, out, err);
}

}  // namespace

int run_command_line(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
  if (arguments.empty()) {
    print_overview(err);
    return kUsageError;
  }
  const std::string& name = arguments[0];
  if (name == "--version") {
    out << "vorne-issue " << build_info::kVersion << '\n';
    return kSuccess;
  }
  if (is_help(name) || name == "help") {
    if (name == "help" && arguments.size() > 1) {
      for (const Command& command : commands()) {
        if (command.name == arguments[1]) {
          out << command.help;
          return kSuccess;
        }
      }
    }
    print_overview(out);
    return kSuccess;
  }
  for (const Command& command : commands()) {
    if (command.name == name) return run(command, arguments, out, err);
  }
  err << "vorne-issue: unknown command \"" << name << "\"\n\n";
  print_overview(err);
  return kUsageError;
}

}  // namespace vorne_issue
