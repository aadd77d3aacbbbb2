// The terminal's key bytes, hostile or cut anywhere, through the key decoder.
// One input: segments of a pause byte (milliseconds since the last segment),
// a length byte and that many bytes, each segment arriving in one read.
// How the bytes of a read are split into smaller reads must not matter, and
// no byte may wait longer than the longest timeout.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "scratch_directory.h"

namespace {

using platform::KeyDecoder;
using platform::KeyWord;
using platform::TerminalKeyParser;

// Long past every timeout: whatever is pending is settled by then.
constexpr std::int64_t kAfterEverything = 10'000;

struct Segment {
  std::int64_t at;
  std::string_view bytes;
};

std::vector<Segment> segments_of(std::string_view input) {
  std::vector<Segment> segments;
  std::int64_t now = 0;
  while (input.size() >= 2) {
    now += static_cast<std::uint8_t>(input[0]);
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::uint8_t>(input[1]), input.size() - 2);
    segments.push_back({now, input.substr(2, length)});
    input.remove_prefix(2 + length);
  }
  return segments;
}

void take_all(KeyDecoder& decoder, std::vector<KeyWord>* words) {
  while (auto word = decoder.take()) words->push_back(*word);
}

void check_timeout(const KeyDecoder& decoder, std::int64_t now) {
  if (const auto left = decoder.milliseconds_until_timeout(now)) {
    fuzz::check(*left >= 0 && *left <= TerminalKeyParser::kSequenceTimeoutMilliseconds,
                "a timeout beyond the longest");
  }
}

// Feeds every segment in one piece, or byte by byte; the words that came out.
std::vector<KeyWord> decode(const std::vector<Segment>& segments, bool byte_by_byte) {
  KeyDecoder decoder;
  std::vector<KeyWord> words;
  std::int64_t now = 0;
  for (const Segment& segment : segments) {
    now = segment.at;
    decoder.expire(now);
    if (byte_by_byte) {
      for (std::size_t i = 0; i < segment.bytes.size(); ++i) {
        decoder.feed(segment.bytes.substr(i, 1), now);
      }
    } else {
      decoder.feed(segment.bytes, now);
    }
    check_timeout(decoder, now);
    take_all(decoder, &words);
  }
  decoder.expire(now + kAfterEverything);
  fuzz::check(!decoder.milliseconds_until_timeout(now + kAfterEverything).has_value(),
              "bytes still pending after every timeout");
  take_all(decoder, &words);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Segment> segments =
      segments_of(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::check(decode(segments, false) == decode(segments, true),
              "the words depend on how the bytes were split into reads");
  return 0;
}
