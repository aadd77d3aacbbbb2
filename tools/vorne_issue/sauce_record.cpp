#include "tools/vorne_issue/sauce_record.h"

#include <cstdint>
#include <ctime>

#include "platform/control_characters.h"
#include "platform/little_endian.h"
#include "platform/video.h"

namespace vorne_issue {
namespace {

constexpr std::size_t kRecordBytes = 128;
constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::size_t kCommentLineBytes = 64;

// Fields after the id, in order.
constexpr std::size_t kTitleBytes = 35, kAuthorBytes = 20, kGroupBytes = 20;
constexpr std::size_t kFontNameBytes = 22;
// Where the fields the art's reading depends on stand in the record.
constexpr std::size_t kDataTypeAt = 94;
constexpr std::size_t kFileTypeAt = 95;
constexpr std::size_t kWidthAt = 96;
constexpr std::size_t kCommentLinesAt = 104;
constexpr std::size_t kFlagsAt = 105;

constexpr std::uint8_t kCharacterData = 1;
// Character file types whose first number is the width: ASCII, ANSI, ANSImation.
constexpr std::uint8_t kLastTextFileType = 2;
constexpr std::uint8_t kAnsiFile = 1;
constexpr std::uint8_t kIceColoursFlag = 0x01;
constexpr std::uint8_t kEightPixelLetters = 0x02;
constexpr std::string_view kFontName = "IBM VGA";

void put_field(std::string& out, std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  out += field;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[9];
  std::strftime(text, sizeof text, "%Y%m%d", &parts);
  return text;
}

}  // namespace

std::optional<SauceRecord> find_sauce(std::string_view file) {
  if (file.size() < kRecordBytes) return std::nullopt;
  const std::size_t record_at = file.size() - kRecordBytes;
  const std::string_view record = file.substr(record_at);
  if (record.substr(0, kRecordId.size()) != kRecordId) return std::nullopt;

  SauceRecord found;
  found.art_bytes = record_at;
  const std::size_t comment_bytes =
      kCommentId.size() + kCommentLineBytes * static_cast<std::uint8_t>(record[kCommentLinesAt]);
  if (record[kCommentLinesAt] != 0 && comment_bytes <= record_at &&
      file.substr(record_at - comment_bytes, kCommentId.size()) == kCommentId) {
    found.art_bytes = record_at - comment_bytes;
  }
  const auto data_type = static_cast<std::uint8_t>(record[kDataTypeAt]);
  const auto file_type = static_cast<std::uint8_t>(record[kFileTypeAt]);
  if (data_type == kCharacterData && file_type <= kLastTextFileType) {
    found.width = static_cast<int>(platform::little_endian_word(record, kWidthAt));
    found.ice_colours = (static_cast<std::uint8_t>(record[kFlagsAt]) & kIceColoursFlag) != 0;
  }
  return found;
}

std::string sauce_for_screen(std::size_t art_bytes) {
  std::string out(1, platform::control::kEndOfFile);
  out += kRecordId;
  put_field(out, "", kTitleBytes);
  put_field(out, "", kAuthorBytes);
  put_field(out, "", kGroupBytes);
  out += today();
  platform::append_little_endian(out, static_cast<std::uint32_t>(art_bytes), 4);
  out += static_cast<char>(kCharacterData);
  out += static_cast<char>(kAnsiFile);
  platform::append_little_endian(out, platform::kWideColumns, 2);
  platform::append_little_endian(out, platform::kRows, 2);
  platform::append_little_endian(out, 0, 2);
  platform::append_little_endian(out, 0, 2);
  out += '\0';  // no comment lines
  out += static_cast<char>(kEightPixelLetters);
  std::string font(kFontName);
  font.resize(kFontNameBytes, '\0');
  out += font;
  return out;
}

}  // namespace vorne_issue
