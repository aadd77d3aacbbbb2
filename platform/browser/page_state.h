// What the page's program keeps for its whole life, in one place: what the
// host script hands it (the files, each on its way in and then
// stored, and the keys of the page's keydown events) and the files the
// reader has open. One for the program, never made fresh: to start again the
// page makes a fresh program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/keyboard_buffer.h"

namespace platform {

inline constexpr std::size_t kLongestKeyName = 64;

// A file the host fetched, and the identity that tells this version of it
// apart from the one it replaced.
struct StoredFile {
  std::string bytes;
  std::uint64_t identity = 0;
};

// A file the reader has open; its handle is the number of its slot.
struct OpenFile {
  const std::string* bytes = nullptr;  // null for a free slot
  std::uint64_t position = 0;
  std::uint64_t identity = 0;
};

// A file on its way in: its name's length, then the name and the bytes.
struct IncomingFile {
  std::size_t name_bytes = 0;
  std::string space;
};

struct PageState {
  std::map<std::string, StoredFile> files;  // by the store's name (browser_files.cpp)
  std::uint64_t file_versions = 0;          // the identity given last
  std::vector<OpenFile> open_files;
  IncomingFile incoming;
  // Key words from the page that the keyboard buffer has no room for yet.
  std::deque<KeyWord> keys;
  // Where the page writes a keydown event's key value, with a NUL after it.
  std::array<char, kLongestKeyName + 1> key_name{};
};

inline PageState& page_state() {
  static PageState the_page;
  return the_page;
}

}  // namespace platform
