// Numbered run-time errors. Every failing operation raises one; nothing
// catches it but the end sequence, which reports it and ends the program.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace console {

namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kInputPastEndOfFile = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
// Failures of the program's own machinery, with codes of their own.
inline constexpr int kStringSpaceCorrupt = 0x9000;
inline constexpr int kOutOfStackSpace = 0x9007;
}  // namespace error

struct RunTimeError {
  int code;
  // The call site of the failing operation in the program's code.
  std::source_location where;
  // The file the failure is about, named as the program names it; empty
  // when it is about none.
  std::string file = {};
  // What the end's note says went wrong with the file, in the PC's
  // character set, in place of the message; empty for the message.
  std::string detail = {};
};

// Abandons the operation in progress: never returns.
[[noreturn]] void raise_error(int code, std::source_location where);
// The same for a failure to do with a file.
[[noreturn]] void raise_file_error(int code, std::string_view file, std::source_location where);

// The message of a code; "Unprintable error" for a number without one.
std::string_view error_message(int code);

// "XXXX:XXXX" from the source file's own name and the line of the call, so
// that every build and every compiler gives a call site the same text.
std::string location_text(std::string_view file_name, unsigned line);
std::string location_text(std::source_location where);

// The report's line: the message, then " in module TEMP     at address "
// and the location where the code has one.
std::string report_line(const RunTimeError& failure);

// The whole report: the line between CR LF and CR LF.
std::string report_text(const RunTimeError& failure);

}  // namespace console
