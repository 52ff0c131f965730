// A process whose control group (cgroup v2) may use far less memory than the machine has: the
// limit is found in a cgroup file system laid out in a folder of the test's, and a design is
// held only when it fits in half of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/ReaderSkeleton.h"
#include "engine/StitchData.h"
#include "support/DesignWriter.h"

namespace {

using designwriter::TempFolder;

constexpr long long kLimit = 64ll << 20;  // the group's memory.max: 64 MiB

designwriter::Bytes text(const std::string& value) {
  return designwriter::Bytes(value.begin(), value.end());
}

TEST(MemoryLimit, TheLimitIsTheOwnGroupsOrTheMountedRootsWhereItHasOne) {
  const TempFolder folder;
  const std::string root = folder.path("cgroup");
  std::filesystem::create_directories(root + "/brodelle-test");
  std::filesystem::create_directories(root + "/unlimited");
  folder.write("cgroup/brodelle-test/memory.max", text(std::to_string(kLimit) + "\n"));
  folder.write("cgroup/unlimited/memory.max", text("max\n"));
  const std::string own = "1:name=systemd:/\n0::/brodelle-test\n";
  EXPECT_EQ(readers::groupLimit(own, root), std::optional<uint64_t>(kLimit));
  EXPECT_FALSE(readers::groupLimit("0::/unlimited\n", root));
  EXPECT_FALSE(readers::groupLimit("0::/no-such-group\n", root));
  EXPECT_FALSE(readers::groupLimit("", root));
  // Inside a container the group's own folder is the mounted root.
  folder.write("cgroup/memory.max", text("1048576\n"));
  EXPECT_EQ(readers::groupLimit("0::/\n", root), std::optional<uint64_t>(1048576));
  EXPECT_EQ(readers::groupLimit("0::/no-such-group\n", root), std::optional<uint64_t>(1048576));
}

// Records of 3 bytes, each held as a StitchData: half the limit holds 32 MiB / (3 + 16) bytes,
// about 1.77 million; the ceiling holds far more.
TEST(MemoryLimit, DesignsBeyondHalfTheGroupsLimitAreRefused) {
  static_assert(sizeof(StitchData) == 16);
  constexpr uint64_t budget = kLimit / 2;
  struct Case {
    long long records;
    bool held;
  } cases[] = {{1'000'000, true}, {2'000'000, false}, {readers::kMaxRecords - 1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(readers::fitsBudget(c.records, 3 * c.records, budget), c.held) << c.records;
  }
  EXPECT_FALSE(readers::fitsBudget(readers::kMaxRecords + 1, 0, ~uint64_t(0)));
  EXPECT_TRUE(readers::fitsBudget(readers::kMaxRecords, 0, ~uint64_t(0)));
}

}  // namespace
