// A process whose control group (cgroup v2) may use far less memory than the machine has. This
// program's own fopen64 stands in for the system's: /proc/self/cgroup names a group of its own,
// and that group's memory.max is a file of the test's.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/EM_File.h"
#include "engine/ReaderSkeleton.h"
#include "support/DesignWriter.h"

namespace {

std::string cgroupFile;     // stands for /proc/self/cgroup
std::string memoryMaxFile;  // stands for the group's memory.max

using Fopen = FILE* (*)(const char*, const char*);

Fopen systemFopen() {
  static const auto real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen64"));
  return real;
}

}  // namespace

extern "C" FILE* fopen64(const char* path, const char* mode) {
  const std::string_view name = path;
  if (name == "/proc/self/cgroup" && !cgroupFile.empty()) path = cgroupFile.c_str();
  if (name == "/sys/fs/cgroup/brodelle-test/memory.max" && !memoryMaxFile.empty())
    path = memoryMaxFile.c_str();
  return systemFopen()(path, mode);
}

namespace {

using designwriter::TempFolder;

constexpr long long kLimit = 64ll << 20;  // the group's memory.max: 64 MiB

// A design is read once per process: the budget is taken from the first read.
TEST(MemoryLimit, DesignsBeyondHalfTheGroupsLimitAreRefused) {
  const TempFolder folder;
  cgroupFile = folder.write("cgroup", designwriter::Bytes{});
  memoryMaxFile = folder.write("memory.max", designwriter::Bytes{});
  {
    FILE* groups = std::fopen(cgroupFile.c_str(), "w");
    ASSERT_TRUE(groups);
    std::fputs("1:name=systemd:/\n0::/brodelle-test\n", groups);
    std::fclose(groups);
    FILE* limit = std::fopen(memoryMaxFile.c_str(), "w");
    ASSERT_TRUE(limit);
    std::fprintf(limit, "%lld\n", kLimit);
    std::fclose(limit);
  }
  // Records of 3 bytes in a sparse file, each held as a StitchData: half the limit holds
  // 32 MiB / (3 + 16) bytes, about 1.77 million; the machine and the ceiling hold far more.
  struct Case {
    long long records;
    int error;
  } cases[] = {{1'000'000, 0}, {2'000'000, 1}, {readers::kMaxRecords - 1, 1}};
  for (const Case& c : cases) {
    const std::string path = folder.write("sparse.dst", designwriter::Bytes{});
    ASSERT_EQ(truncate(path.c_str(), off_t(3 * c.records)), 0);
    const EM_File read(path, 6);
    EXPECT_EQ(read.data.Error, c.error) << c.records;
    EXPECT_EQ(read.data.StitchCount, c.error ? 0 : c.records) << c.records;
  }
}

}  // namespace
