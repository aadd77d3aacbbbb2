// UTF-8 as the standard defines it: overlong forms, surrogates and values past
// U+10FFFF are invalid. One decoder for typed keys, art files and font tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

enum class Status {
  kComplete,    // a character: code_point, in length bytes
  kIncomplete,  // the bytes end inside a sequence that may still be valid
  kInvalid,     // length bytes (at least 1) that form no character
};

struct Decoded {
  Status status = Status::kInvalid;
  std::size_t length = 1;
  char32_t code_point = 0;
};

// The character at the front of bytes, which must not be empty. An invalid
// sequence is as long as its longest valid beginning, or one byte, so that
// decoding goes on at the first byte that cannot belong to it.
Decoded decode(std::string_view bytes);

// How many bytes at the end of bytes begin a character that the next bytes
// may still complete: 0 when they end with a whole character or an invalid one.
std::size_t unfinished_length(std::string_view bytes);

// True when every sequence in bytes is complete and valid.
bool is_valid(std::string_view bytes);

// The encoding of a code point (nothing for surrogates and values past U+10FFFF).
std::string encode(char32_t code_point);

// True for 0x80-0xBF, which go on a character and begin none.
bool is_continuation_byte(char byte);

// How many characters bytes hold, counted by the bytes that start one: each
// byte that is no continuation byte.
std::size_t characters(std::string_view bytes);

// "U+" and the code point's hex digits, at least four: "U+00E9", "U+1F600".
std::string code_point_name(char32_t code_point);

}  // namespace platform::utf8
