#include "platform/terminal/terminal_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "platform/ascii.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Name = "UTF8";
constexpr std::string_view kLatin1Name = "ISO88591";
constexpr std::string_view kForcedValue = "1";
// Where the locale's name is looked up, the first that is set and not empty.
constexpr const char* kLocaleSettings[] = {"LC_ALL", "LC_CTYPE", "LANG"};
constexpr char kCodesetMark = '.';
constexpr char kModifierMark = '@';

std::string setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The character set part of a locale name such as "de_DE.ISO-8859-1@euro".
std::string codeset_in_name(std::string_view name) {
  const std::size_t mark = name.find(kCodesetMark);
  if (mark == std::string_view::npos) return {};
  name.remove_prefix(mark + 1);
  return std::string(name.substr(0, name.find(kModifierMark)));
}

// Asked of the locale itself, without making it the program's: the rest of
// the program keeps the C locale's rules. A locale that is named but not
// installed says its character set in its name.
std::string locale_codeset() {
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
  }
  for (const char* name : kLocaleSettings) {
    const std::string value = setting(name);
    if (!value.empty()) return codeset_in_name(value);
  }
  return {};
}

}  // namespace

TerminalCharset charset_named(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c != '-' && c != '_') name += ascii::to_upper(c);
  }
  if (name == kUtf8Name) return TerminalCharset::kUtf8;
  if (name == kLatin1Name) return TerminalCharset::kLatin1;
  return TerminalCharset::kAscii;
}

TerminalCharset charset_from_environment() {
  if (setting(kForceUtf8Setting) == kForcedValue) return TerminalCharset::kUtf8;
  return charset_named(locale_codeset());
}

MessageCharset message_charset_from_environment() {
  return charset_from_environment() == TerminalCharset::kUtf8 ? MessageCharset::kUtf8
                                                              : MessageCharset::kAscii;
}

}  // namespace platform
