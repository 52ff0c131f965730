// A disk or mount that fails while a design is read: the stream reads the file through a read
// call of the test's that fails on request, as a failing disk or a dropped network mount would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/DST_Header.h"
#include "engine/EM_File.h"
#include "engine/FileStream.h"
#include "support/DesignWriter.h"

namespace {

int failWith = 0;       // the errno of the next failing reads; 0 reads normally
int interruptions = 0;  // reads that are interrupted once before they go on

ssize_t failingPread(int fd, void* buffer, size_t count, off_t offset) {
  if (interruptions > 0) {
    --interruptions;
    errno = EINTR;
    return -1;
  }
  if (failWith != 0) {
    errno = failWith;
    return -1;
  }
  return ::pread(fd, buffer, count, offset);
}

using namespace designwriter;

class ReadFailure : public testing::Test {
 protected:
  void TearDown() override { failWith = interruptions = 0; }

  // The star design's file, opened as a stream that reads through failingPread.
  std::unique_ptr<FileStream> starStream() const {
    const std::string path = folder.write(
        "star.dst", join({dstHeader({.label = "STAR", .stitches = "3", .colours = "0"}),
                          dstRecords({{10, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 3, 0}})}));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return nullptr;
    return FileStream::overDescriptor(fd, uint64_t(st.st_size), failingPread);
  }

  TempFolder folder;
};

TEST_F(ReadFailure, AnInputOutputErrorIsErrorOneForTheDesignAndTheHeader) {
  for (int error : {EIO, ENXIO, ESTALE}) {
    const auto stream = starStream();
    ASSERT_TRUE(stream);
    failWith = error;
    const EM_File f = EM_File::fromStream(stream.get(), 0);
    failWith = 0;
    EXPECT_EQ(f.data.Error, 1) << error;
    ASSERT_TRUE(f.Header) << error;
    EXPECT_EQ(f.Header->Error, 1) << error;
    EXPECT_EQ(f.data.StitchCount, 0) << error;
    EXPECT_EQ(f.Header->StitchCount, 0) << error;
  }
}

TEST_F(ReadFailure, InterruptedReadsGoOn) {
  const auto stream = starStream();
  ASSERT_TRUE(stream);
  interruptions = 2;
  const EM_File f = EM_File::fromStream(stream.get(), 0);
  EXPECT_EQ(interruptions, 0);
  EXPECT_EQ(f.data.Error, 0);
  ASSERT_TRUE(f.Header);
  EXPECT_EQ(f.Header->Error, 0);
  EXPECT_EQ(f.Header->Name, "STAR");
  EXPECT_EQ(f.data.StitchCount, 3);
}

}  // namespace
