#include "tools/vorne_issue/commands.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/run_time_error.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/raster/console_font.h"
#include "platform/raster/screen_raster.h"
#include "tools/vorne_issue/ansi_art.h"
#include "tools/vorne_issue/image_check.h"
#include "tools/vorne_issue/issue_check.h"
#include "tools/vorne_issue/new_issue.h"
#include "tools/vorne_issue/png_writer.h"
#include "tools/vorne_issue/reader_shot.h"
#include "tools/vorne_issue/screen_text.h"
#include "tools/vorne_issue/tool_error.h"

namespace vorne_issue {
namespace {

namespace fs = std::filesystem;

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr std::string_view kStandardOutput = "-";

enum class Format { kPng, kAnsi, kHtml };

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path + ": cannot read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_output(const std::string* path, const std::string& bytes, std::ostream& out) {
  if (!path || *path == kStandardOutput) {
    out << bytes;
    return;
  }
  std::ofstream file(*path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw ToolError(*path + ": cannot write");
}

std::string lower_extension(const std::string& path) {
  return platform::ascii::lowered(fs::path(path).extension().string());
}

// The option says it; else the output's extension; else text to standard
// output, a PNG to a file.
Format output_format(const Arguments& arguments) {
  if (arguments.flag("--png")) return Format::kPng;
  if (arguments.flag("--ansi")) return Format::kAnsi;
  if (arguments.flag("--html")) return Format::kHtml;
  const std::string* path = arguments.value("-o");
  if (!path || *path == kStandardOutput) return Format::kAnsi;
  const std::string extension = lower_extension(*path);
  if (extension == ".html" || extension == ".htm") return Format::kHtml;
  if (extension == ".ans" || extension == ".txt") return Format::kAnsi;
  return Format::kPng;
}

void write_screen(const Arguments& arguments, const ScreenCells& cells, const std::string& title,
                  std::ostream& out) {
  const Format format = output_format(arguments);
  const std::string* path = arguments.value("-o");
  if (format == Format::kPng && !path) throw ToolError("a PNG needs -o FILE.png");
  switch (format) {
    case Format::kPng:
      write_output(path, encode_png(platform::rasterize(cells, platform::builtin_glyphs())), out);
      break;
    case Format::kAnsi:
      write_output(path, screen_to_ansi(cells), out);
      break;
    case Format::kHtml:
      write_output(path, screen_to_html(cells, title), out);
      break;
  }
}

void print_warnings(const Diagnostics& diagnostics, std::ostream& err) {
  for (const Diagnostic& diagnostic : diagnostics) err << format_diagnostic(diagnostic) << '\n';
}

template <typename Body>
int reporting_failures(std::string_view command, std::ostream& err, Body body) {
  try {
    return body();
  } catch (const ToolError& failure) {
    err << "vorne-issue " << command << ": " << failure.what() << '\n';
  } catch (const fs::filesystem_error& failure) {
    err << "vorne-issue " << command << ": " << failure.path1().string() << ": "
        << failure.code().message() << '\n';
  }
  return kFailure;
}

}  // namespace

int check_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("check", err, [&] {
    const std::string directory = arguments.positional.empty() ? "." : arguments.positional[0];
    if (!fs::is_directory(directory)) throw ToolError(directory + ": no such directory");
    const Diagnostics diagnostics = check_issue(directory);
    for (const Diagnostic& diagnostic : diagnostics) out << format_diagnostic(diagnostic) << '\n';
    return has_errors(diagnostics) ? kFailure : kSuccess;
  });
}

int render_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("render", err, [&] {
    const std::string& file = arguments.positional[0];
    write_screen(arguments, load_image(file), fs::path(file).filename().string(), out);
    return kSuccess;
  });
}

int shot_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("shot", err, [&] {
    const std::string& directory = arguments.positional[0];
    if (!fs::is_directory(directory)) throw ToolError(directory + ": no such directory");
    const std::string* keys = arguments.value("--keys");
    const Shot shot = shoot(directory, parse_keys(keys ? *keys : ""));
    write_screen(arguments, shot.cells, fs::path(directory).filename().string(), out);
    if (shot.error_reported) {
      err << "vorne-issue shot: the reader stopped on an error; its report is on the shot\n";
      return kFailure;
    }
    if (shot.status == kKeysRanOut || shot.status == kSuccess) return kSuccess;
    err << "vorne-issue shot: the reader ended with status " << shot.status << '\n';
    return kFailure;
  });
}

int pack_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("pack", err, [&] {
    const std::string& art = arguments.positional[0];
    const std::string* path = arguments.value("-o");
    if (!path) throw ToolError("pack needs -o FILE.dat");
    ArtEncoding encoding = ArtEncoding::kAuto;
    if (arguments.flag("--cp437")) encoding = ArtEncoding::kCp437;
    if (arguments.flag("--utf8")) encoding = ArtEncoding::kUtf8;
    const PackedArt packed = pack_art(read_file(art), encoding);
    for (const std::string& note : packed.notes) err << art << ": warning: " << note << '\n';
    write_output(path, image_bytes(packed.cells), out);
    return kSuccess;
  });
}

int unpack_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("unpack", err, [&] {
    const std::string& file = arguments.positional[0];
    const std::string* path = arguments.value("-o");
    if (!path) throw ToolError("unpack needs -o ART.ans");
    const ScreenCells cells = load_image(file);
    // What is not a full screen comes out as the screen it makes.
    const platform::OpenedFile image = platform::open_for_reading(file);
    if (!image.file.is_open()) throw ToolError(file + ": cannot read");
    print_warnings(check_image_bytes(file, read_image_head(image.file)), err);
    const ArtEncoding encoding =
        arguments.flag("--utf8") ? ArtEncoding::kUtf8 : ArtEncoding::kCp437;
    write_output(path, unpack_art(cells, encoding), out);
    return kSuccess;
  });
}

int new_command(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return reporting_failures("new", err, [&] {
    const std::string& directory = arguments.positional[0];
    create_issue(directory);
    out << "vorne-issue new: made " << directory << "; try: cd " << directory << " && vorne\n";
    return kSuccess;
  });
}

}  // namespace vorne_issue
