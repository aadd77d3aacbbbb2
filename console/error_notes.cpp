#include "console/error_notes.h"

#include "platform/cp437.h"

namespace console {
namespace {

constexpr std::string_view kWhereToStart =
    "(start vorne in an issue's directory, or give it as an argument)";

std::string file_note(const RunTimeError& failure, std::string_view directory) {
  std::string note = platform::cp437::text_to_utf8(failure.file) + ": ";
  if (failure.code == error::kFileNotFound) {
    note += "not found in ";
    note += directory;
    note += ' ';
    note += kWhereToStart;
  } else {
    note += error_message(failure.code);
    note += " (in ";
    note += directory;
    note += ')';
  }
  return note;
}

}  // namespace

std::vector<std::string> error_notes(const RunTimeError& failure, bool report_unseen,
                                     std::string_view directory) {
  std::vector<std::string> notes;
  if (report_unseen) notes.push_back(report_line(failure));
  if (!failure.file.empty()) notes.push_back(file_note(failure, directory));
  return notes;
}

}  // namespace console
