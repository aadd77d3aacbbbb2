// What the one sequential input channel (input_file.h) holds while the
// program runs: the open file, the block of it read last, and the line
// places kept for a reader that comes back (line_places.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/input_file.h"
#include "console/line_places.h"
#include "platform/file_handle.h"

namespace console {

struct InputChannel {
  platform::FileHandle file;  // open while the channel is
  FileIdentity identity;
  bool more_data = false;  // cleared for good at the file's end or its Ctrl-Z
  // block[index, count) is unread; the data ends at block[count] when
  // ends_at_count (the file's end, or a Ctrl-Z that stays unread there).
  std::size_t index = 0;
  std::size_t count = 0;
  bool ends_at_count = false;
  bool block_has_nul = false;
  std::uint64_t block_offset = 0;  // where block[0] is in the file
  std::array<std::uint8_t, kInputBlockBytes> block{};
  // The last bytes read before block[0] since the reading started, for marks.
  std::array<std::uint8_t, kMarkedBytes> carried{};
  std::size_t carried_count = 0;
  // Kept from one open to the next.
  LinePlaces places;
};

}  // namespace console
