#include "platform/raster/console_font.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf1HeaderBytes = 4;
constexpr std::uint8_t kPsf1Has512 = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr int kPsf1Width = 8;
constexpr std::size_t kPsf1SmallCount = 256;
constexpr std::size_t kPsf1LargeCount = 512;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1StartSequence = 0xFFFE;
// Version 2's header: eight 32-bit fields, the magic number first.
enum Psf2Field { kMagic, kVersion, kHeaderSize, kFlags, kLength, kCharSize, kHeight, kWidth };
constexpr std::size_t kPsf2HeaderFields = 8;
constexpr std::size_t kFieldBytes = 4;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2StartSequence = 0xFE;
constexpr int kByteBits = 8;
constexpr int kCellBytes = 256;
constexpr char32_t kReplacement = '?';

class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  std::uint8_t at(std::size_t k) const { return static_cast<std::uint8_t>(bytes_[k]); }
  std::string_view from(std::size_t k) const { return bytes_.substr(k); }
  std::uint32_t u16(std::size_t k) const { return at(k) | (at(k + 1) << kByteBits); }
  std::uint32_t u32(std::size_t k) const { return u16(k) | (u16(k + 2) << (2 * kByteBits)); }
  bool starts_with(const std::uint8_t* magic, std::size_t length) const {
    if (size() < length) return false;
    for (std::size_t k = 0; k < length; ++k) {
      if (at(k) != magic[k]) return false;
    }
    return true;
  }

 private:
  std::string_view bytes_;
};

bool read_glyphs(const Bytes& bytes, std::size_t at, std::size_t count, std::size_t glyph_bytes,
                 PsfFont& font) {
  if (at + count * glyph_bytes > bytes.size()) return false;
  font.glyphs.resize(count);
  for (std::size_t g = 0; g < count; ++g) {
    const std::string_view rows = bytes.from(at + g * glyph_bytes).substr(0, glyph_bytes);
    font.glyphs[g].assign(rows.begin(), rows.end());
  }
  return true;
}

void add_code_point(PsfFont& font, char32_t code_point, std::size_t glyph) {
  font.code_points.emplace_back(code_point, glyph);
}

// Version 1: each glyph's code points as 16-bit words, sequences after
// 0xFFFE, the glyph's list ended by 0xFFFF.
void read_psf1_table(const Bytes& bytes, std::size_t at, PsfFont& font) {
  for (std::size_t glyph = 0; glyph < font.glyphs.size() && at + 1 < bytes.size(); ++glyph) {
    bool in_sequence = false;
    for (; at + 1 < bytes.size(); at += 2) {
      const std::uint32_t word = bytes.u16(at);
      if (word == kPsf1Separator) break;
      if (word == kPsf1StartSequence) in_sequence = true;
      if (!in_sequence) add_code_point(font, word, glyph);
    }
    at += 2;
  }
}

// Version 2: each glyph's characters in UTF-8, sequences after 0xFE, the
// glyph's list ended by 0xFF. Bytes that are not UTF-8 stand for nothing.
void read_psf2_table(const Bytes& bytes, std::size_t at, PsfFont& font) {
  for (std::size_t glyph = 0; glyph < font.glyphs.size() && at < bytes.size(); ++glyph) {
    bool in_sequence = false;
    while (at < bytes.size()) {
      const std::uint8_t lead = bytes.at(at);
      if (lead == kPsf2Separator) break;
      if (lead == kPsf2StartSequence) {
        in_sequence = true;
        ++at;
        continue;
      }
      const utf8::Decoded decoded = utf8::decode(bytes.from(at));
      if (!in_sequence && decoded.status == utf8::Status::kComplete) {
        add_code_point(font, decoded.code_point, glyph);
      }
      at += decoded.length;
    }
    ++at;
  }
}

std::optional<PsfFont> parse_psf1(const Bytes& bytes) {
  if (bytes.size() < kPsf1HeaderBytes) return std::nullopt;
  PsfFont font;
  const std::uint8_t mode = bytes.at(2);
  font.width = kPsf1Width;
  font.height = bytes.at(3);
  const std::size_t count = (mode & kPsf1Has512) ? kPsf1LargeCount : kPsf1SmallCount;
  const std::size_t glyph_bytes = static_cast<std::size_t>(font.height);
  if (!read_glyphs(bytes, kPsf1HeaderBytes, count, glyph_bytes, font)) return std::nullopt;
  if (mode & (kPsf1HasTable | kPsf1HasSequences)) {
    read_psf1_table(bytes, kPsf1HeaderBytes + count * glyph_bytes, font);
  }
  return font;
}

std::optional<PsfFont> parse_psf2(const Bytes& bytes) {
  if (bytes.size() < kPsf2HeaderFields * kFieldBytes) return std::nullopt;
  const auto field = [&](Psf2Field which) { return bytes.u32(which * kFieldBytes); };
  const std::uint32_t header_bytes = field(kHeaderSize);
  const std::uint32_t flags = field(kFlags);
  const std::uint32_t count = field(kLength);
  const std::uint32_t glyph_bytes = field(kCharSize);
  PsfFont font;
  font.height = static_cast<int>(field(kHeight));
  font.width = static_cast<int>(field(kWidth));
  const std::uint32_t row_bytes = (font.width + kByteBits - 1) / kByteBits;
  if (glyph_bytes != row_bytes * static_cast<std::uint32_t>(font.height)) return std::nullopt;
  if (!read_glyphs(bytes, header_bytes, count, glyph_bytes, font)) return std::nullopt;
  if (flags & kPsf2HasTable) read_psf2_table(bytes, header_bytes + count * glyph_bytes, font);
  return font;
}

}  // namespace

std::optional<PsfFont> parse_psf(std::string_view data) {
  const Bytes bytes(data);
  std::optional<PsfFont> font;
  if (bytes.starts_with(kPsf2Magic, sizeof kPsf2Magic)) font = parse_psf2(bytes);
  if (bytes.starts_with(kPsf1Magic, sizeof kPsf1Magic)) font = parse_psf1(bytes);
  if (font) {
    std::stable_sort(font->code_points.begin(), font->code_points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  return font;
}

std::optional<std::size_t> PsfFont::glyph_of(char32_t code_point) const {
  const auto found =
      std::lower_bound(code_points.begin(), code_points.end(), code_point,
                       [](const auto& entry, char32_t wanted) { return entry.first < wanted; });
  if (found == code_points.end() || found->first != code_point) return std::nullopt;
  return found->second;
}

std::optional<std::array<Glyph, 256>> cp437_glyphs(const PsfFont& font) {
  if (font.width != kGlyphWidth || font.height != kGlyphHeight) return std::nullopt;
  std::array<Glyph, kCellBytes> glyphs{};
  for (int byte = 0; byte < kCellBytes; ++byte) {
    std::optional<std::size_t> index = static_cast<std::size_t>(byte);
    if (!font.code_points.empty()) {
      index = font.glyph_of(cp437::to_unicode(static_cast<std::uint8_t>(byte)));
      if (!index) index = font.glyph_of(kReplacement);
    }
    if (!index || *index >= font.glyphs.size()) continue;
    for (int row = 0; row < kGlyphHeight; ++row) glyphs[byte][row] = font.glyphs[*index][row];
  }
  return glyphs;
}

}  // namespace platform
