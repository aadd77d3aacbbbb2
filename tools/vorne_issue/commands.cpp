#include "tools/vorne_issue/commands.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <utility>

#include "console/run_time_error.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/message_text.h"
#include "platform/raster/console_font.h"
#include "platform/raster/screen_raster.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/catalog_in_use.h"
#include "tools/vorne_issue/catalog_writer.h"
#include "tools/vorne_issue/exit_status.h"
#include "tools/vorne_issue/image_check.h"
#include "tools/vorne_issue/issue_check.h"
#include "tools/vorne_issue/new_issue.h"
#include "tools/vorne_issue/png_writer.h"
#include "tools/vorne_issue/publish.h"
#include "tools/vorne_issue/reader_command.h"
#include "tools/vorne_issue/reader_shot.h"
#include "tools/vorne_issue/screen_text.h"
#include "tools/vorne_issue/tool_error.h"
#include "tools/vorne_issue/whole_file.h"

namespace vorne_issue {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStandardOutput = "-";
// Far more than the art of any screen, and little enough to read whole.
constexpr std::size_t kLargestArt = std::size_t{16} << 20;

enum class Format { kPng, kAnsi, kHtml };

void write_output(const std::string* path, const std::string& bytes, std::ostream& out) {
  if (!path || *path == kStandardOutput) {
    out << bytes;
    return;
  }
  write_whole_file(*path, bytes);
}

std::string lower_extension(const std::string& path) {
  return platform::ascii::lowered(fs::path(path).extension().string());
}

// Where a picture of the screen goes, in which format.
struct ScreenOutput {
  Format format;
  const std::string* path;  // null for standard output
};

// The option says the format; else the output's extension; else text to
// standard output. Refused before any work is done.
ScreenOutput screen_output(const Arguments& arguments) {
  const std::string* path = arguments.value("-o");
  if (path && *path == kStandardOutput) path = nullptr;
  const auto format = [&] {
    if (arguments.flag("--png")) return Format::kPng;
    if (arguments.flag("--ansi")) return Format::kAnsi;
    if (arguments.flag("--html")) return Format::kHtml;
    if (!path) return Format::kAnsi;
    const std::string extension = lower_extension(*path);
    if (extension == ".png") return Format::kPng;
    if (extension == ".html" || extension == ".htm") return Format::kHtml;
    if (extension == ".ans" || extension == ".txt") return Format::kAnsi;
    throw UsageError("cannot write " + *path +
                     ": the formats are PNG (.png), ANSI text (.ans, .txt) and HTML (.html, "
                     ".htm); --png, --ansi or --html chooses one for any name");
  }();
  if (format == Format::kPng && !path) throw UsageError("a PNG needs -o FILE.png");
  return {format, path};
}

void write_screen(const ScreenOutput& output, const ScreenCells& cells, const std::string& title,
                  std::ostream& out) {
  switch (output.format) {
    case Format::kPng:
      write_output(output.path, encode_png(platform::rasterize(cells, platform::builtin_glyphs())),
                   out);
      break;
    case Format::kAnsi:
      write_output(output.path, screen_to_ansi(cells), out);
      break;
    case Format::kHtml:
      write_output(output.path, screen_to_html(cells, title), out);
      break;
  }
}

// The value of an option that names one of a few choices, or the fallback without it.
template <typename Value>
Value choice(const Arguments& arguments, const std::string& option,
             std::initializer_list<std::pair<std::string_view, Value>> choices, Value fallback) {
  const std::string* given = arguments.value(option);
  if (!given) return fallback;
  std::string names;
  for (const auto& [name, value] : choices) {
    if (name == *given) return value;
    names += (names.empty() ? "" : " or ") + std::string(name);
  }
  throw UsageError(option + " takes " + names + ", not \"" + *given + "\"");
}

// The output would replace the input before a second look at it, and a
// slip of the command line would lose the maker's file.
void refuse_output_onto(const std::string& input, const std::string* path) {
  if (path && *path != kStandardOutput && same_regular_file(input, *path)) {
    throw UsageError("-o " + *path + " is the input " + input + "; write to another file");
  }
}

void require_directory(const std::string& path) {
  if (!fs::exists(path)) throw ToolError(path + ": no such directory");
  if (!fs::is_directory(path)) throw ToolError(path + ": not a directory; give an issue directory");
}

void print_warnings(const Diagnostics& diagnostics, std::ostream& err) {
  for (const Diagnostic& diagnostic : diagnostics) err << format_diagnostic(diagnostic) << '\n';
}

// A usage error is left to the command line, which reports it with the usage.
template <typename Body>
int reporting_failures(std::string_view command, std::ostream& err, Body body) {
  try {
    return body();
  } catch (const CatalogUnusable& failure) {
    for (const std::string& line : failure.lines) err << platform::message_line(line);
  } catch (const ToolError& failure) {
    err << tool_message_line(command, failure.what());
  } catch (const fs::filesystem_error& failure) {
    err << tool_message_line(command, failure.path1().string() + ": " + failure.code().message());
  }
  return kInputError;
}

// A screen image's cells, refused when it is not a screen image: one that the
// reader cannot load or that puts nothing on the screen. What it warns of
// goes to err.
ScreenCells load_checked_image(const std::string& file, std::ostream& err) {
  const platform::OpenedFile image = platform::open_for_reading(file);
  // What the reader cannot open, load_image reports as the reader would.
  if (!image.file.is_open() || !fs::is_regular_file(file)) return load_image(file);
  const Diagnostics diagnostics = check_image_bytes(file, read_image_head(image.file));
  for (const Diagnostic& diagnostic : diagnostics) {
    if (diagnostic.severity == Severity::kError) {
      throw ToolError(file + ": not a screen image: " + diagnostic.message);
    }
  }
  print_warnings(diagnostics, err);
  return load_image(file);
}

}  // namespace

int check_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("check", err, [&] {
    const std::string directory = arguments.positional.empty() ? "." : arguments.positional[0];
    require_directory(directory);
    const IssueCheck check = run_check(directory);
    for (const Diagnostic& diagnostic : check.diagnostics) {
      out << format_diagnostic(diagnostic) << '\n';
    }
    if (check.checked) out << tool_message_line("check", check_summary(directory, check));
    return has_errors(check.diagnostics) ? kInputError : kDone;
  });
}

int render_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("render", err, [&] {
    const std::string& file = arguments.positional[0];
    const ScreenOutput output = screen_output(arguments);
    refuse_output_onto(file, output.path);
    write_screen(output, load_checked_image(file, err), fs::path(file).filename().string(), out);
    return kDone;
  });
}

int shot_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("shot", err, [&] {
    const std::string& directory = arguments.positional[0];
    const ScreenOutput output = screen_output(arguments);
    require_directory(directory);
    const std::string* keys = arguments.value("--keys");
    const std::vector<platform::KeyWord> typed = parse_keys(keys ? *keys : "");
    if (output.path && issue_reads(directory, *output.path)) {
      throw UsageError("-o " + *output.path + " is a file of the issue in " + directory +
                       "; write to another file");
    }
    const Shot shot = shoot(directory, typed);
    write_screen(output, shot.cells, fs::path(directory).filename().string(), out);
    if (shot.error_reported) {
      err << tool_message_line("shot", "the reader stopped on an error; its report is on the shot");
      return kInputError;
    }
    if (shot.status == kKeysRanOut || shot.status == 0) return kDone;
    err << tool_message_line("shot", "the reader ended with status " + std::to_string(shot.status));
    return kInputError;
  });
}

int pack_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("pack", err, [&] {
    const std::string& art = arguments.positional[0];
    const std::string* path = arguments.value("-o");
    if (!path) throw UsageError("pack needs -o FILE.dat");
    refuse_output_onto(art, path);
    PackOptions options;
    if (arguments.flag("--cp437")) options.encoding = ArtEncoding::kCp437;
    if (arguments.flag("--utf8")) options.encoding = ArtEncoding::kUtf8;
    options.wrap = choice<std::optional<WrapRule>>(
        arguments, "--wrap", {{"immediate", WrapRule::kImmediate}, {"pending", WrapRule::kPending}},
        std::nullopt);
    options.bright_background =
        choice(arguments, "--ice",
               {{"blink", BrightBackground::kBlink}, {"dark", BrightBackground::kDark}},
               BrightBackground::kBlink);
    const std::string bytes = read_whole_file(art, kLargestArt);
    const PackedArt packed = [&] {
      try {
        return pack_art(bytes, options);
      } catch (const ToolError& failure) {
        throw ToolError(art + ": " + failure.what());
      }
    }();
    for (const ArtNote& note : packed.notes) {
      err << format_diagnostic({art, note.line, Severity::kWarning, note.text, note.column})
          << '\n';
    }
    write_output(path, image_bytes(packed.cells), out);
    return kDone;
  });
}

int unpack_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("unpack", err, [&] {
    const std::string& file = arguments.positional[0];
    const std::string* path = arguments.value("-o");
    if (!path) throw UsageError("unpack needs -o ART.ans");
    refuse_output_onto(file, path);
    // What is not a full screen comes out as the screen it makes.
    const ScreenCells cells = load_checked_image(file, err);
    const ArtEncoding encoding =
        arguments.flag("--utf8") ? ArtEncoding::kUtf8 : ArtEncoding::kCp437;
    write_output(path, unpack_art(cells, encoding), out);
    return kDone;
  });
}

int new_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("new", err, [&] {
    const std::string& directory = arguments.positional[0];
    create_issue(directory, arguments.flag("--like-vorne") ? IssueLayout::kLikeVorne
                                                           : IssueLayout::kPlaceholder);
    out << tool_message_line(
        "new", "made " + directory + "; try: " + reader_command(running_program(), directory));
    return kDone;
  });
}

int publish_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  const std::string* output = arguments.value("-o");
  if (!output) {
    throw UsageError(arguments.flag("--single-file") ? "--single-file needs -o ISSUE.html"
                                                     : "publish needs -o SITE, a folder");
  }
  return reporting_failures("publish", err, [&] {
    const std::string& issue = arguments.positional[0];
    require_directory(issue);
    const std::string page = page_folder(arguments.value("--page"));
    if (arguments.flag("--single-file")) {
      publish_single_file(issue, page, *output, out, err);
    } else {
      publish_site(issue, page, *output, out, err);
    }
    return kDone;
  });
}

int catalog_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("catalog", err, [&] {
    const std::string directory = arguments.positional.empty() ? "." : arguments.positional[0];
    require_directory(directory);
    out << catalog_file_text(usable_catalog(catalog_in_use(directory)));
    return kDone;
  });
}

}  // namespace vorne_issue
