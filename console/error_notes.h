// What the end of the program says on standard error about the failure that
// ended it, once the terminal is given back: the report itself when the
// screen could not show it, and which file it was about, where that was
// looked for and what went wrong with it. The report on the screen stays as
// it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/run_time_error.h"

namespace console {

// The lines, each without the program's name before it; the file's name in
// them is in UTF-8, the directory's as the system gives it. The advice
// follows the note of a missing file in parentheses, when there is one.
std::vector<std::string> error_notes(const RunTimeError& failure, bool report_unseen,
                                     std::string_view directory,
                                     std::string_view missing_file_advice = {});

}  // namespace console
