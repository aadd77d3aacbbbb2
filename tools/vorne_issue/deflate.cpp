#include "tools/vorne_issue/deflate.h"

#include <array>
#include <vector>

namespace vorne_issue {
namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr std::size_t kHashSize = std::size_t{1} << kHashBits;
constexpr int kMaxChain = 64;
constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

constexpr int kEndOfBlock = 256;
constexpr int kFirstLengthCode = 257;

// Length codes 257-285 and distance codes 0-29: the least value of each
// code and the extra bits after it.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kDistanceCodeBits = 5;

constexpr std::uint8_t kZlibMethod = 0x78;         // deflate, 32 KiB window
constexpr std::uint8_t kZlibFlags = 0x01;          // makes the header a multiple of 31
constexpr std::uint32_t kFixedBlockFinal = 0b011;  // BFINAL 1, BTYPE 01
constexpr std::uint32_t kAdlerModulus = 65521;
constexpr int kByteBits = 8;
constexpr std::uint32_t kByteMask = 0xFF;
constexpr int kWordBits = 32;
constexpr std::uint32_t kHashMultiplier = 2654435761u;  // Knuth's multiplicative hash
constexpr int kBlockHeaderBits = 3;
constexpr int kAdlerHalfBits = 16;

// Bits go out least significant first; Huffman codes most significant first.
class BitWriter {
 public:
  void bits(std::uint32_t value, int count) {
    for (int k = 0; k < count; ++k) put((value >> k) & 1);
  }
  void code(std::uint32_t value, int length) {
    for (int k = length - 1; k >= 0; --k) put((value >> k) & 1);
  }
  std::string finish() {
    if (used_ > 0) out_ += static_cast<char>(current_);
    current_ = 0;
    used_ = 0;
    return std::move(out_);
  }

 private:
  void put(std::uint32_t bit) {
    current_ |= bit << used_;
    if (++used_ == kByteBits) {
      out_ += static_cast<char>(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::string out_;
  std::uint32_t current_ = 0;
  int used_ = 0;
};

// The fixed literal/length code: each range of symbols takes consecutive
// codes of one length from a first code on.
struct FixedCodes {
  int last_symbol;
  int first_symbol;
  std::uint32_t first_code;
  int length;
};
constexpr FixedCodes kFixedCodes[] = {
    {143, 0, 0x30, 8},
    {255, 144, 0x190, 9},
    {279, 256, 0x00, 7},
    {287, 280, 0xC0, 8},
};

void put_symbol(BitWriter& out, int symbol) {
  for (const FixedCodes& range : kFixedCodes) {
    if (symbol <= range.last_symbol) {
      out.code(range.first_code + (symbol - range.first_symbol), range.length);
      return;
    }
  }
}

template <std::size_t N>
int code_for(const std::array<int, N>& bases, int value) {
  int code = 0;
  while (code + 1 < static_cast<int>(N) && bases[code + 1] <= value) ++code;
  return code;
}

void put_match(BitWriter& out, int length, int distance) {
  const int length_code = code_for(kLengthBase, length);
  put_symbol(out, kFirstLengthCode + length_code);
  out.bits(length - kLengthBase[length_code], kLengthExtra[length_code]);
  const int distance_code = code_for(kDistanceBase, distance);
  out.code(distance_code, kDistanceCodeBits);
  out.bits(distance - kDistanceBase[distance_code], kDistanceExtra[distance_code]);
}

std::size_t hash_at(std::string_view data, std::size_t at) {
  std::uint32_t key = 0;
  for (std::size_t k = 0; k < kMinMatch; ++k) {
    key = (key << kByteBits) | static_cast<std::uint8_t>(data[at + k]);
  }
  return (key * kHashMultiplier) >> (kWordBits - kHashBits);
}

class MatchFinder {
 public:
  explicit MatchFinder(std::string_view data)
      : data_(data), head_(kHashSize, kNoPosition), previous_(kWindow, kNoPosition) {}

  void insert(std::size_t at) {
    if (at + kMinMatch > data_.size()) return;
    const std::size_t hash = hash_at(data_, at);
    previous_[at % kWindow] = head_[hash];
    head_[hash] = at;
  }

  // The longest earlier match for the bytes at `at`: its length and distance.
  std::pair<std::size_t, std::size_t> longest(std::size_t at) const {
    std::size_t best_length = 0, best_distance = 0;
    if (at + kMinMatch > data_.size()) return {0, 0};
    const std::size_t limit = std::min(kMaxMatch, data_.size() - at);
    std::size_t candidate = head_[hash_at(data_, at)];
    for (int chain = 0; chain < kMaxChain && candidate != kNoPosition; ++chain) {
      if (candidate >= at || at - candidate > kWindow - 1) break;
      std::size_t length = 0;
      while (length < limit && data_[candidate + length] == data_[at + length]) ++length;
      if (length > best_length) {
        best_length = length;
        best_distance = at - candidate;
        if (length == limit) break;
      }
      const std::size_t next = previous_[candidate % kWindow];
      if (next == kNoPosition || next >= candidate) break;
      candidate = next;
    }
    return {best_length, best_distance};
  }

 private:
  std::string_view data_;
  std::vector<std::size_t> head_;
  std::vector<std::size_t> previous_;
};

std::string deflate_fixed(std::string_view data) {
  BitWriter out;
  out.bits(kFixedBlockFinal, kBlockHeaderBits);
  MatchFinder finder(data);
  std::size_t at = 0;
  while (at < data.size()) {
    const auto [length, distance] = finder.longest(at);
    if (length >= kMinMatch) {
      put_match(out, static_cast<int>(length), static_cast<int>(distance));
      for (std::size_t k = 0; k < length; ++k) finder.insert(at + k);
      at += length;
    } else {
      put_symbol(out, static_cast<std::uint8_t>(data[at]));
      finder.insert(at);
      ++at;
    }
  }
  put_symbol(out, kEndOfBlock);
  return out.finish();
}

}  // namespace

std::uint32_t adler32(std::string_view data) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    a = (a + c) % kAdlerModulus;
    b = (b + a) % kAdlerModulus;
  }
  return (b << kAdlerHalfBits) | a;
}

std::string zlib_compress(std::string_view data) {
  std::string out;
  out += static_cast<char>(kZlibMethod);
  out += static_cast<char>(kZlibFlags);
  out += deflate_fixed(data);
  const std::uint32_t check = adler32(data);
  for (int shift = 3 * kByteBits; shift >= 0; shift -= kByteBits) {
    out += static_cast<char>((check >> shift) & kByteMask);
  }
  return out;
}

}  // namespace vorne_issue
