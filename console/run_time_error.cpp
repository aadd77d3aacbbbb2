#include "console/run_time_error.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/control_characters.h"

namespace console {
namespace {

struct Message {
  int code;
  std::string_view text;
};

constexpr Message kMessages[] = {
    {error::kIllegalFunctionCall, "Illegal function call"},
    {error::kOverflow, "Overflow"},
    {error::kOutOfMemory, "Out of memory"},
    {error::kDivisionByZero, "Division by zero"},
    {error::kTypeMismatch, "Type mismatch"},
    {error::kOutOfStringSpace, "Out of string space"},
    {error::kDeviceTimeout, "Device timeout"},
    {error::kDeviceFault, "Device fault"},
    {error::kOutOfPaper, "Out of paper"},
    {error::kBadFileNameOrNumber, "Bad file name or number"},
    {error::kFileNotFound, "File not found"},
    {error::kBadFileMode, "Bad file mode"},
    {error::kFileAlreadyOpen, "File already open"},
    {error::kDeviceIoError, "Device I/O error"},
    {error::kInputPastEndOfFile, "Input past end of file"},
    {error::kBadFileName, "Bad file name"},
    {error::kDeviceUnavailable, "Device unavailable"},
    {error::kPermissionDenied, "Permission denied"},
    {error::kDiskNotReady, "Disk not ready"},
    {error::kDiskMediaError, "Disk-media error"},
    {error::kPathFileAccessError, "Path/File access error"},
    {error::kPathNotFound, "Path not found"},
    {error::kStringSpaceCorrupt, "String space corrupt"},
    {error::kOutOfStackSpace, "Out of stack space"},
};

constexpr std::string_view kUnprintable = "Unprintable error";
using platform::control::kCrLf;
constexpr std::string_view kModuleName = "TEMP    ";  // an 8-character field

constexpr int kLastNumberedError = 255;
constexpr unsigned kWordMask = 0xFFFF;
constexpr int kHalfWordBits = 16;
constexpr unsigned kOffsetPerLine = 64;

bool has_location(int code) {
  return code <= kLastNumberedError || code == error::kStringSpaceCorrupt ||
         code == error::kOutOfStackSpace;
}

std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

void raise_error(int code, std::source_location where) {
  throw RunTimeError{code, where};
}

void raise_file_error(int code, std::string_view file, std::source_location where) {
  throw RunTimeError{code, where, std::string(file)};
}

std::string_view error_message(int code) {
  for (const Message& m : kMessages) {
    if (m.code == code) return m.text;
  }
  return kUnprintable;
}

std::string location_text(std::string_view file_name, unsigned line) {
  // The file's own name, not the path it was built from, keeps the value
  // stable across build directories.
  if (auto slash = file_name.find_last_of('/'); slash != std::string_view::npos) {
    file_name.remove_prefix(slash + 1);
  }
  const std::uint32_t hash = fnv1a(file_name);
  const unsigned segment = hash & kWordMask;
  // Lines a fixed step apart, each file starting at its own place in the step.
  const unsigned offset =
      (line * kOffsetPerLine + ((hash >> kHalfWordBits) % kOffsetPerLine)) & kWordMask;
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
  return text;
}

std::string location_text(std::source_location where) {
  return location_text(where.file_name(), where.line());
}

std::string report_line(const RunTimeError& failure) {
  std::string line(error_message(failure.code));
  if (has_location(failure.code)) {
    line += " in ";
    line += "module ";
    line += kModuleName;
    line += " at address ";
    line += location_text(failure.where);
  }
  return line;
}

std::string report_text(const RunTimeError& failure) {
  std::string report(kCrLf);
  report += report_line(failure);
  report += kCrLf;
  return report;
}

}  // namespace console
