#include "tools/vorne_issue/command_line.h"

#include <algorithm>
#include <string_view>

#include "build_info.h"
#include "platform/message_text.h"
#include "tools/vorne_issue/commands.h"
#include "tools/vorne_issue/diagnostic.h"
#include "tools/vorne_issue/exit_status.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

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
"vorne-issue help COMMAND" or "vorne-issue COMMAND --help" tells more about
each command, and "vorne-issue --version" the version.

Exit status, the same for every command:
  0  done
  1  an error in the input: a file missing, unreadable or not what the
     command reads (or, for check, errors in the issue)
  2  a usage error: a wrong command line

A file a command writes takes its name only once it is whole: until then it
is a temporary file beside it, and when writing fails the old file stays as
it was. An -o that is the command's input is a usage error.
)";

constexpr std::string_view kCheckHelp = R"(usage: vorne-issue check [DIR]

Checks the issue in DIR (the current directory without one) the way the reader
will read it: its catalog file vorne.toml, when it has one, and the labels and
titles against their boxes; every file the menus name, found without regard to
letter case; every article the menus open, from its marker line through the
header (title, author, line count, an unused line) and the body to its <EOF>
line; every screen image against the full screen at B800:0000.

Reports like a compiler, "file:line: error: message" or "file: warning:
message", and exits with status 1 when there is an error (or DIR is no
directory), 0 otherwise.
Errors are what the reader fails on or cannot show (a missing file or marker,
a line count that hides lines, LF-only line ends, a catalog file the reader
cannot use); warnings are what shows, but not as meant (titles over 17
characters, lines over 80 columns, labels wider than their box, file names
longer than 8.3, partial images, blinking cells).
)";

constexpr std::string_view kRenderHelp =
    R"(usage: vorne-issue render FILE.dat [-o OUT] [--png | --ansi | --html]

Draws the screen image FILE.dat as the reader shows it on a blank screen:
  --png   a 640x400 PNG in the VGA palette with the 8x16 glyphs of code page
          437 from a Linux console font; blinking cells in their visible phase
  --ansi  24-bit SGR colour text with UTF-8 glyphs, for a terminal
  --html  a web page
Without one of them the extension of OUT chooses (.png, .ans or .txt, .html or
.htm; any other is a usage error); without -o, or with "-o -", ANSI text goes
to standard output. A file that is no screen image (one the reader cannot
load, or whose bytes land nowhere on the screen) is an error; what check
warns of in an image is written to standard error.
)";

constexpr std::string_view kShotHelp =
    R"(usage: vorne-issue shot DIR [-o OUT] [--keys KEYS] [--png | --ansi | --html]

Runs the reader in DIR without a terminal, types KEYS one at a time as it
waits for them, and draws the screen it shows once they have run out and it
waits for a key with nothing left to do (output as for render). KEYS are
names separated by spaces or commas:
  left right up down pgup pgdn enter esc space
  wait      a wait in which no key comes
  c         any one character: that key
and NAME*N types a key N times; 100000 keys in all at most, and more is a
usage error. Without --keys (or with --keys '') the shot is the title screen
with the menu bar. For example, the first article:
  vorne-issue shot issue -o intro.png --keys 'enter enter'
Exits with 1 when the reader ended with an error (its report is on the shot).
An OUT that is the issue's catalog file or a file it names is a usage error.
)";

constexpr std::string_view kPackHelp =
    R"(usage: vorne-issue pack ART -o OUT [--cp437 | --utf8] [--wrap RULE] [--ice WAY]

Draws ANSI art on the 80x25 screen as the art's own tools show it and writes
the screen image for it to OUT (4007 bytes: the header for B800:0000, then
the cells; "-o -" is standard output). The art is code page 437 bytes, as
ANSI art editors save it, or UTF-8 text. Without --cp437 or --utf8 it is
read as UTF-8 when it is valid UTF-8 with characters beyond ASCII and has no
SAUCE record, as code page 437 otherwise. Pack reads:
  SGR colours: 0 1 22 5 25 7 27 8 28 30-37 39 40-47 49 90-97 100-107, 38 and
    48 with 5;n or 2;r;g;b, and PabloDraw's ESC [ 0;r;g;b t (background) and
    ESC [ 1;r;g;b t (foreground); a colour given so is the nearest of the 16,
    and bold does not brighten it
  cursor moves: CUU CUD CUF CUB (A B C D), CUP (H f), save and restore (s u,
    ESC 7 ESC 8); erase: ED (J) and EL (K); CR, LF (to the next row's start),
    TAB (every 8)
  a SAUCE record at the end of the file, with or without a Ctrl-Z before it:
    the art wraps at its width, and in its iCE colours blinking is a bright
    background (also after ESC [ ? 33 h, up to ESC [ ? 33 l)
Every other escape sequence is skipped whole: control sequences, OSC, DCS,
APC, PM and SOS strings up to BEL or ESC \, character set designations such
as ESC ( B; an ESC inside one starts the next. A sequence of more than 1024
bytes is skipped whole too, whatever it is. Ctrl-Z ends the art. Every other
byte (or character) is a glyph; a character that code page 437 lacks becomes
"?", in two cells when a terminal shows it two cells wide.

  --wrap immediate  after the last column the next row starts at once, as in
                    DOS and the art editors: the rule for code page 437 art
  --wrap pending    the cursor waits at the last column until the next glyph,
                    as in a terminal: the rule for UTF-8 text
  --ice blink       a bright background (iCE colours, SGR 100-107), which the
                    screen cannot show, is stored as the PC stores it: the
                    colour at normal intensity and the blink bit, so that the
                    reader shows the cell blinking (the default)
  --ice dark        the nearest colour without blinking: the colour at normal
                    intensity (light blue becomes blue, yellow brown, white
                    light grey, dark grey black)

It warns of rows below row 25 and columns right of column 80, which are
dropped, of cells with a bright background, and of characters without a
glyph; the image is written all the same. An empty file is an error, and so
is a binary one, such as a sound or a picture: 1 KiB or more, over one byte in
16 a control character, and fewer than one escape sequence in 1024 bytes; so
is a file over 16 MiB, and a directory or a device. ART may be a pipe, such as
/dev/stdin, which is read to its end.
)";

constexpr std::string_view kUnpackHelp = R"(usage: vorne-issue unpack FILE.dat -o ART.ans [--utf8]

Writes the screen image as ANSI art that pack turns back into the same image,
byte for byte, whatever its cells hold: code page 437 bytes, every row of 80
cells wrapping into the next, and a SAUCE record for 80x25 (or, with --utf8,
UTF-8 text, a line a row, after a byte order mark when all its glyphs are
ASCII, so that pack does not take it for code page 437 art). Colours are SGR
sequences (bold for the bright foregrounds, blink for the blink bit).

Glyphs that art programs take as controls (in code page 437 NUL, BEL, BS, TAB,
LF, CR, Ctrl-Z and ESC; in UTF-8 only NUL) are written as ESC [ < n h and a
look-alike glyph: other programs take the sequence for a mode they do not
have and show the look-alike, pack puts the real glyph back. An image that
is not a full screen is written as the screen it makes, with a warning; a
file that is no screen image is an error.
)";

constexpr std::string_view kNewHelp = R"(usage: vorne-issue new DIR [--like-vorne]

Makes DIR (or fills it when it is empty) with a fresh issue: its catalog file
vorne.toml with a bar of three menus (Articles, Art, About) and Quit; the
article files it names, with a placeholder article under every marker the
menus look for, its header and line count right; and the screen images it
names as placeholder screens that name their files. The reader opens it, and
check passes on it.

  --like-vorne  the bar, menus and nine files of Vorne #1 instead
)";

constexpr std::string_view kCatalogHelp = R"(usage: vorne-issue catalog [DIR]

Prints the catalog the reader uses for the issue in DIR (the current directory
without one) as a catalog file: its own vorne.toml, or the built-in catalog of
Vorne #1 when it has none, so that a maker can start from that:
  vorne-issue catalog issue > myissue/vorne.toml
Only what differs from what a catalog file may leave out is written. Exits
with 1, the problems on standard error, when DIR's catalog file cannot be used.
)";

constexpr std::string_view kPublishHelp =
    R"(usage: vorne-issue publish DIR -o SITE [--single-file] [--page PAGE]

Puts the issue in DIR on the web with the reader's web page, which needs no
build of its own: check runs first, and an issue it finds an error in is not
published (its report says why).

  -o SITE        a folder for any static web host: the page (index.html),
                 its programs (one for an issue with a catalog file and one
                 without, each for browsers with and without JSPI) and the
                 issue's files in issue/, each by the name its catalog gives.
                 SITE must be new, empty, or a site publish made (it leaves
                 .vorne-publish there, the list of what it wrote); publishing
                 again replaces what it wrote and leaves any other file.
  --single-file  one HTML file instead, -o ISSUE.html, with the program the
                 issue needs and every file of the issue within it: it opens
                 from a disk, a USB stick or a mail attachment (file://) as
                 from a web server, and asks for nothing more.
  --page PAGE    the page's files from PAGE (a folder that tools/build_page.sh
                 made, such as build-web/page); without it they are looked
                 for in web/page beside vorne-issue (a build directory) and in
                 ../share/vorne/web beside it (the package's
                 /usr/share/vorne/web).
For example, the sample issue as a site and as one file:
  vorne-issue publish /usr/share/vorne/issue -o site
  vorne-issue publish /usr/share/vorne/issue --single-file -o vorne1.html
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
       {"-o", "--wrap", "--ice"},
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
       {"--like-vorne"},
       1,
       1,
       new_command},
      {"publish",
       "put an issue on the web: a folder for a static host, or one HTML file",
       kPublishHelp,
       {"-o", "--page"},
       {"--single-file"},
       1,
       1,
       publish_command},
      {"catalog",
       "print the catalog of an issue's menus as a catalog file",
       kCatalogHelp,
       {},
       {},
       0,
       1,
       catalog_command},
  };
  return all;
}

void print_overview(std::ostream& out) {
  constexpr std::size_t kNameCells = 10;
  out << kOverview;
  for (const Command& command : commands()) {
    std::string name(command.name);
    name.resize(kNameCells, ' ');
    out << "  " << name << command.summary << '\n';
  }
  out << kOverviewEnd;
}

const Command* find_command(std::string_view name) {
  for (const Command& command : commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

int unknown_command(std::string_view name, std::ostream& err) {
  err << tool_message_line("", "unknown command \"" + std::string(name) + "\"") << '\n';
  print_overview(err);
  return kUsageError;
}

bool is_help(std::string_view argument) {
  return argument == "--help" || argument == "-h";
}

bool listed(const std::vector<std::string_view>& options, std::string_view option) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

int usage_error(const Command& command, const std::string& problem, std::ostream& err) {
  err << tool_message_line(command.name, problem)
      << platform::message_line("see \"vorne-issue " + std::string(command.name) + " --help\"");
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
      return kDone;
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
  try {
    return command.handler(parsed, out, err);
  } catch (const UsageError& problem) {
    return usage_error(command, problem.what(), err);
  }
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
    return kDone;
  }
  if (name == "help" && arguments.size() > 1) {
    const Command* command = find_command(arguments[1]);
    if (!command) return unknown_command(arguments[1], err);
    out << command->help;
    return kDone;
  }
  if (is_help(name) || name == "help") {
    print_overview(out);
    return kDone;
  }
  if (const Command* command = find_command(name)) return run(*command, arguments, out, err);
  return unknown_command(name, err);
}

}  // namespace vorne_issue
