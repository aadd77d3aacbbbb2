// The sequential input channel, and the same reads over the file's bytes in
// memory, against a model of the reading rules. One input: a script length
// byte, that many script bytes (one call each), then the file's bytes.
// Every result and every error of both must match the model.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/input_bytes.h"
#include "console/input_file.h"
#include "console/number_item.h"
#include "console/run_time_error.h"
#include "scratch_directory.h"

namespace {

constexpr const char* kFileName = "input.dat";
// A line or an item takes at most this many bytes of the file, its end
// excepted and the NULs it drops included.
constexpr std::size_t kLongestText = 32766;
constexpr char kNul = '\0';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1A';
constexpr char kSpace = ' ';
constexpr char kComma = ',';

enum class Call { kReadLine, kReadNumber, kAtEnd, kReopen, kCount };

// What a call gave: a line, a number, the end test, or an error code.
struct Result {
  std::string line;
  float number = 0;
  bool at_end = false;
  int error = 0;
};

// The rules as the channel's interface states them, over the whole file at once.
class Model {
 public:
  explicit Model(std::string_view file) : data_(file.substr(0, file.find(kEndOfText))) {}

  void reopen() { position_ = 0; }
  bool at_end() const { return position_ == data_.size(); }

  Result read_line() {
    Result result;
    if (at_end()) return error(console::error::kInputPastEndOfFile);
    bool after_line_feed = false;
    std::size_t taken = 0;
    while (!at_end()) {
      const char byte = data_[position_++];
      if (byte == kCarriageReturn && !after_line_feed) {
        if (!at_end() && data_[position_] == kLineFeed) ++position_;
        break;
      }
      if (++taken > kLongestText) return error(console::error::kIllegalFunctionCall);
      if (byte != kNul) result.line += byte;
      after_line_feed = byte == kLineFeed;
    }
    return result;
  }

  // The item's text, with the channel moved past what separates it from the
  // next; an item too long is an error of 5.
  std::optional<std::string> read_item(int* error) {
    while (!at_end() && data_[position_] == kSpace) ++position_;
    if (at_end()) return std::nullopt;
    std::string item;
    std::optional<char> stop;
    bool after_line_feed = false;
    std::size_t taken = 0;
    while (!at_end()) {
      const char byte = data_[position_++];
      if (byte == kComma || byte == kSpace || (byte == kCarriageReturn && !after_line_feed)) {
        stop = byte;
        break;
      }
      if (++taken > kLongestText) {
        *error = console::error::kIllegalFunctionCall;
        return item;
      }
      if (byte != kNul && byte != kCarriageReturn) item += byte;
      after_line_feed = byte == kLineFeed;
    }
    if (stop == kSpace) {
      while (!at_end() && data_[position_] == kSpace) ++position_;
      if (!at_end() && data_[position_] == kComma) {
        ++position_;
      } else if (!at_end() && data_[position_] == kCarriageReturn) {
        ++position_;
        stop = kCarriageReturn;
      }
    }
    if (stop == kCarriageReturn && !at_end() && data_[position_] == kLineFeed) ++position_;
    return item;
  }

 private:
  static Result error(int code) {
    Result result;
    result.error = code;
    return result;
  }

  std::string_view data_;
  std::size_t position_ = 0;
};

Result number_of(const std::string& item) {
  Result result;
  try {
    result.number = console::convert_number_item(item);
  } catch (const console::RunTimeError& failure) {
    result.error = failure.code;
  }
  return result;
}

Result expected_result(Call call, Model& model) {
  switch (call) {
    case Call::kReadLine:
      return model.read_line();
    case Call::kReadNumber: {
      int error = 0;
      const std::optional<std::string> item = model.read_item(&error);
      if (!item || error != 0) {
        Result failed;
        failed.error = item ? error : console::error::kInputPastEndOfFile;
        return failed;
      }
      return number_of(*item);
    }
    case Call::kAtEnd: {
      Result result;
      result.at_end = model.at_end();
      return result;
    }
    default:
      model.reopen();
      return {};
  }
}

struct ChannelReads {
  std::string read_line() { return console::read_line(); }
  float read_number() { return console::read_number(); }
  bool at_end() { return console::at_end(); }
  void reopen() {
    console::close_input();
    console::open_input(kFileName);
  }
};

struct MemoryReads {
  std::string_view file;
  console::InputBytes input{file};
  std::string read_line() { return input.read_line(); }
  float read_number() { return input.read_number(); }
  bool at_end() { return input.at_end(); }
  void reopen() { input = console::InputBytes(file); }
};

template <typename Reads>
Result actual_result(Call call, Reads& reads) {
  Result result;
  try {
    switch (call) {
      case Call::kReadLine:
        result.line = reads.read_line();
        break;
      case Call::kReadNumber:
        result.number = reads.read_number();
        break;
      case Call::kAtEnd:
        result.at_end = reads.at_end();
        break;
      default:
        reads.reopen();
        break;
    }
  } catch (const console::RunTimeError& failure) {
    result.error = failure.code;
  }
  return result;
}

bool same(const Result& a, const Result& b) {
  const bool same_number = a.number == b.number && std::signbit(a.number) == std::signbit(b.number);
  return a.line == b.line && same_number && a.at_end == b.at_end && a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::enter_scratch_directory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t script_length =
      std::min<std::size_t>(static_cast<std::uint8_t>(input[0]), size - 1);
  const std::string_view script = input.substr(1, script_length);
  const std::string_view file = input.substr(1 + script_length);
  fuzz::write_file(kFileName, file);
  const int free_before = fuzz::lowest_free_descriptor();

  Model model(file);
  console::open_input(kFileName);
  ChannelReads channel;
  MemoryReads memory{file};
  for (const char step : script) {
    const auto call =
        static_cast<Call>(static_cast<std::uint8_t>(step) % static_cast<int>(Call::kCount));
    const Result expected = expected_result(call, model);
    const Result actual = actual_result(call, channel);
    fuzz::check(same(expected, actual), "the channel and the model disagree");
    fuzz::check(same(expected, actual_result(call, memory)),
                "the reads in memory and the model disagree");
    fuzz::check(actual.error == 0 || !std::isnan(actual.number), "a number that is no number");
    // Any error ends the program; what the channel does after one does not matter.
    if (actual.error != 0) break;
  }
  console::close_input();
  fuzz::check(!console::input_is_open(), "the channel stays open");
  fuzz::check(fuzz::lowest_free_descriptor() == free_before, "a file is left open");
  return 0;
}
