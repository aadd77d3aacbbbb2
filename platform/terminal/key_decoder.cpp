#include "platform/terminal/key_decoder.h"

#include "platform/pc_keyboard.h"

namespace platform {

void KeyDecoder::add(const TerminalKey& key) {
  if (auto word = pc_key_word(key)) words_.push_back(*word);
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_milliseconds) {
  for (const TerminalKey& key : parser_.feed(bytes, now_milliseconds)) add(key);
}

void KeyDecoder::expire(std::int64_t now_milliseconds) {
  for (const TerminalKey& key : parser_.expire(now_milliseconds)) add(key);
}

std::optional<KeyWord> KeyDecoder::peek() const {
  if (words_.empty()) return std::nullopt;
  return words_.front();
}

void KeyDecoder::pop() {
  if (!words_.empty()) words_.pop_front();
}

std::optional<KeyWord> KeyDecoder::take() {
  auto word = peek();
  pop();
  return word;
}

void KeyDecoder::clear() {
  parser_.clear();
  words_.clear();
}

}  // namespace platform
