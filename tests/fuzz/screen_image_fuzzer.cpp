// The screen image loader over arbitrary bytes, every header included: the
// display memory must end up exactly as the header says, and a short file
// must end in 54 "Bad file mode" after what it held was stored.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/run_time_error.h"
#include "console/text_screen.h"
#include "content/screen_image.h"
#include "content/screen_image_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/video.h"
#include "scratch_directory.h"

namespace {

constexpr const char* kFileName = "image.dat";
constexpr long kParagraphBytes = 16;
constexpr long kDisplayAddress = static_cast<long>(content::kDisplaySegment) * kParagraphBytes;
constexpr std::size_t kSegmentAt = 1;
constexpr std::size_t kOffsetAt = 3;
constexpr std::size_t kLengthAt = 5;

using Memory = std::array<std::uint8_t, platform::kDisplayMemoryBytes>;

std::uint16_t little_endian(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

// A pattern that no image byte is likely to repeat everywhere.
Memory starting_memory() {
  Memory memory{};
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return memory;
}

struct Expected {
  Memory memory;
  int error = 0;
};

// Data byte k belongs at display address segment * 16 + offset + k.
Expected expected_load(std::string_view file, const Memory& before) {
  Expected expected{before};
  if (file.size() < content::kImageHeaderBytes) {
    expected.error = console::error::kBadFileMode;
    return expected;
  }
  const long start = static_cast<long>(little_endian(file, kSegmentAt)) * kParagraphBytes +
                     little_endian(file, kOffsetAt) - kDisplayAddress;
  const std::size_t length = little_endian(file, kLengthAt);
  const std::string_view data = file.substr(content::kImageHeaderBytes);
  const std::size_t present = std::min(length, data.size());
  for (std::size_t k = 0; k < present; ++k) {
    const long at = start + static_cast<long>(k);
    if (at >= 0 && at < static_cast<long>(expected.memory.size())) {
      expected.memory[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(data[k]);
    }
  }
  if (present < length) expected.error = console::error::kBadFileMode;
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::enter_scratch_directory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  fuzz::write_file(kFileName, file);
  platform::install_headless_backend();
  console::reset_text_screen();
  platform::video().memory = starting_memory();
  const platform::VideoState video_before = platform::video();
  const console::TextScreen screen_before = console::text_screen();
  const int free_before = fuzz::lowest_free_descriptor();

  const Expected expected = expected_load(file, video_before.memory);
  int error = 0;
  try {
    content::load_screen_image(kFileName);
  } catch (const console::RunTimeError& failure) {
    error = failure.code;
  }
  const platform::VideoState& after = platform::video();
  fuzz::check(error == expected.error, "the wrong outcome");
  fuzz::check(after.memory == expected.memory, "the display memory differs from the header's");
  fuzz::check(after.cursor_row == video_before.cursor_row &&
                  after.cursor_column == video_before.cursor_column &&
                  after.cursor_hidden == video_before.cursor_hidden &&
                  after.columns == video_before.columns,
              "the display's cursor or mode moved");
  const console::TextScreen& screen = console::text_screen();
  fuzz::check(screen.attribute == screen_before.attribute &&
                  screen.cursor_row == screen_before.cursor_row &&
                  screen.cursor_column == screen_before.cursor_column,
              "the screen's cursor or colours moved");
  fuzz::check(fuzz::lowest_free_descriptor() == free_before, "the image file is left open");
  return 0;
}
