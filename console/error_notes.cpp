#include "console/error_notes.h"

#include "console/file_name.h"
#include "platform/cp437.h"

namespace console {
namespace {

using platform::cp437::text_to_utf8;

std::string not_found(const RunTimeError& failure, std::string_view directory,
                      std::string_view advice) {
  std::string note = "not found in ";
  note += directory;
  if (const std::optional<std::string> cut = cut_file_name(failure.file)) {
    note += ": looked for as " + text_to_utf8(*cut) + ", since ";
    note += kCutNamesRule;
  }
  if (!advice.empty()) {
    note += " (";
    note += advice;
    note += ')';
  }
  return note;
}

std::string file_note(const RunTimeError& failure, std::string_view directory,
                      std::string_view advice) {
  std::string note = text_to_utf8(failure.file) + ": ";
  if (failure.detail.empty() && failure.code == error::kFileNotFound) {
    return note + not_found(failure, directory, advice);
  }
  note += failure.detail.empty() ? std::string(error_message(failure.code))
                                 : text_to_utf8(failure.detail);
  note += " (in ";
  note += directory;
  note += ')';
  return note;
}

}  // namespace

std::vector<std::string> error_notes(const RunTimeError& failure, bool report_unseen,
                                     std::string_view directory,
                                     std::string_view missing_file_advice) {
  std::vector<std::string> notes;
  if (report_unseen) notes.push_back(report_line(failure));
  if (!failure.file.empty()) notes.push_back(file_note(failure, directory, missing_file_advice));
  return notes;
}

}  // namespace console
