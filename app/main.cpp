// vorne: the reader for one issue of the Vorne e-zine, started in the
// directory that holds the issue's data files or given that directory.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_menu.h"
#include "app/reader_catalog.h"
#include "platform/files.h"
#include "platform/standard_handles.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_charset.h"

int main(int argc, char** argv) {
  platform::open_missing_standard_handles();
  platform::set_message_charset(platform::message_charset_from_environment());
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const app::ReaderRequest request = app::read_command_line(arguments, std::cout, std::cerr);
  if (request.exit_status) return *request.exit_status;
  if (request.utf8) platform::set_message_charset(platform::MessageCharset::kUtf8);
  if (request.directory && !app::enter_issue_directory(*request.directory, std::cerr)) {
    return app::kCommandLineErrorStatus;
  }
  const std::optional<app::ReaderCatalog> catalog =
      app::reader_catalog(std::cerr, request.directory.value_or(""));
  if (!catalog) return app::kCatalogErrorStatus;
  // With the issue's own catalog, files are read from inside its folder only.
  std::optional<platform::ReadingKeptInside> kept_inside;
  if (catalog->own_file) kept_inside.emplace();
  platform::install_terminal_backend(request.utf8, request.mouse);
  return app::run_reader_program(catalog->catalog, catalog->own_file);
}
