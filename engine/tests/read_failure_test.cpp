// A disk or mount that fails while a design is read. This program's own pread stands in for
// the system's and fails on request, as a failing disk or a dropped network mount would.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "engine/EM_File.h"
#include "support/DesignWriter.h"

namespace {

int failWith = 0;       // the errno of the next failing reads; 0 reads normally
int interruptions = 0;  // reads that are interrupted once before they go on

using Pread = ssize_t (*)(int, void*, size_t, off_t);

Pread systemPread() {
  static const auto real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
  return real;
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  if (interruptions > 0) {
    --interruptions;
    errno = EINTR;
    return -1;
  }
  if (failWith != 0) {
    errno = failWith;
    return -1;
  }
  return systemPread()(fd, buffer, count, offset);
}

namespace {

using namespace designwriter;

class ReadFailure : public testing::Test {
 protected:
  void TearDown() override { failWith = interruptions = 0; }

  std::string starFile() const {
    return folder.write("star.dst",
                        join({dstHeader({.label = "STAR", .stitches = "3", .colours = "0"}),
                              dstRecords({{10, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 3, 0}})}));
  }

  TempFolder folder;
};

TEST_F(ReadFailure, AnInputOutputErrorIsErrorOneForTheDesignAndTheHeader) {
  const std::string path = starFile();
  for (int error : {EIO, ENXIO, ESTALE}) {
    failWith = error;
    const EM_File f(path, 0);
    failWith = 0;
    EXPECT_EQ(f.data.Error, 1) << error;
    ASSERT_TRUE(f.Header) << error;
    EXPECT_EQ(f.Header->Error, 1) << error;
    EXPECT_EQ(f.data.StitchCount, 0) << error;
    EXPECT_EQ(f.Header->StitchCount, 0) << error;
  }
}

TEST_F(ReadFailure, InterruptedReadsGoOn) {
  const std::string path = starFile();
  interruptions = 2;
  const EM_File f(path, 0);
  EXPECT_EQ(f.data.Error, 0);
  EXPECT_EQ(f.Header->Error, 0);
  EXPECT_EQ(f.Header->Name, "STAR");
  EXPECT_EQ(f.data.StitchCount, 3);
}

}  // namespace
