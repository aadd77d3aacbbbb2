#include "platform/file_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "reader_run.h"
#include "temp_directory.h"

namespace {

bool descriptor_is_open(int descriptor) {
  return fcntl(descriptor, F_GETFD) != -1;
}

class FileHandleTest : public ::testing::Test {
 protected:
  platform::FileHandle open(const char* name, const char* bytes) {
    dir_.write(name, bytes);
    platform::OpenedFile opened = platform::open_for_reading(name);
    EXPECT_TRUE(opened.file.is_open()) << name;
    return std::move(opened.file);
  }

  TempDirectory dir_;
};

TEST_F(FileHandleTest, ClosesItsFileWhenItGoes) {
  int descriptor = -1;
  {
    const platform::FileHandle file = open("A.DAT", "a");
    descriptor = file.descriptor();
    EXPECT_TRUE(descriptor_is_open(descriptor));
  }
  EXPECT_FALSE(descriptor_is_open(descriptor));
}

TEST_F(FileHandleTest, AMoveHandsTheFileOnAndLeavesNothingToClose) {
  platform::FileHandle first = open("A.DAT", "abc");
  const int descriptor = first.descriptor();
  platform::FileHandle second = std::move(first);
  EXPECT_FALSE(first.is_open());
  first.close();  // must not close what second holds
  EXPECT_EQ(second.descriptor(), descriptor);
  EXPECT_EQ(platform::read_to_end(second), "abc");
}

TEST_F(FileHandleTest, AssigningClosesTheFileHeldBefore) {
  platform::FileHandle held = open("A.DAT", "a");
  const int before = held.descriptor();
  platform::FileHandle other = open("B.DAT", "b");
  const int after = other.descriptor();
  held = std::move(other);
  EXPECT_FALSE(descriptor_is_open(before));
  EXPECT_EQ(held.descriptor(), after);
  EXPECT_EQ(platform::read_to_end(held), "b");
}

TEST_F(FileHandleTest, CloseIsSafeTwice) {
  platform::FileHandle file = open("A.DAT", "a");
  const int descriptor = file.descriptor();
  file.close();
  file.close();
  EXPECT_FALSE(file.is_open());
  EXPECT_FALSE(descriptor_is_open(descriptor));
}

TEST_F(FileHandleTest, ReadFullyStopsAtTheEnd) {
  const platform::FileHandle file = open("A.DAT", "abcde");
  char buffer[8] = {};
  EXPECT_EQ(platform::read_fully(file, buffer, 3), 3u);
  EXPECT_EQ(platform::read_fully(file, buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer, 2), "de");
}

// A pipe that has nothing yet: the read waits in the back end, which here
// writes to the pipe as a slow writer would.
class SlowWriterBackend : public platform::HeadlessBackend {
 public:
  int writer = -1;
  void wait_for_file(int descriptor) override {
    EXPECT_EQ(write(writer, "late", 4), 4);
    HeadlessBackend::wait_for_file(descriptor);
  }
};

TEST_F(FileHandleTest, AReadOfAPipeWithNothingYetWaitsInTheBackEnd) {
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  const platform::FileHandle writer(::open("PIPE.DAT", O_RDWR | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(writer.is_open());
  SlowWriterBackend& slow = reader_run::fresh_run<SlowWriterBackend>();
  slow.writer = writer.descriptor();

  const platform::OpenedFile opened = platform::open_for_reading("pipe.dat", "pipe.dat");
  ASSERT_TRUE(opened.file.is_open());
  char buffer[8] = {};
  EXPECT_EQ(platform::read_file(opened.file, buffer, sizeof buffer, nullptr), 4);
  EXPECT_EQ(std::string(buffer, 4), "late");
  EXPECT_EQ(slow.file_waits, 1);
}

}  // namespace
