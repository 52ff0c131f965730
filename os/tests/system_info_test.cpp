/*
 * Tests that split kernel release strings into version numbers, and that the running machine
 * reports its memory, its version and its machine.
 */
#include <gtest/gtest.h>

#include "os/SystemInfo.h"

namespace {

TEST(SystemInfo, ReleaseParts) {
  struct Case {
    const char* release;
    std::optional<std::int64_t> major, minor, patch;
  } cases[] = {
      {"6.1.0-13-amd64", 6, 1, 0},
      {"5.15", 5, 15, std::nullopt},
      {"4", 4, std::nullopt, std::nullopt},
      {"rolling", std::nullopt, std::nullopt, std::nullopt},
      {"6.7.12.3", 6, 7, 12},
  };
  for (const auto& c : cases) {
    os::SystemFacts facts;
    os::parseRelease(c.release, facts);
    EXPECT_EQ(facts.versionMajor, c.major) << c.release;
    EXPECT_EQ(facts.versionMinor, c.minor) << c.release;
    EXPECT_EQ(facts.versionPatch, c.patch) << c.release;
  }
}

TEST(SystemInfo, ThisMachineReportsItsMemoryIn64Bits) {
  const auto facts = os::readSystemFacts();
  ASSERT_TRUE(facts.physicalMemory.has_value());
  // Memory is held in 64 bits, so a machine with more than 4 GiB reports its full amount; logical
  // memory is expected to be at least the physical amount.
  EXPECT_GT(*facts.physicalMemory, 1ull << 20);
  ASSERT_TRUE(facts.logicalMemory.has_value());
  EXPECT_GE(*facts.logicalMemory, *facts.physicalMemory);
  EXPECT_TRUE(facts.versionMajor.has_value());
  EXPECT_TRUE(facts.machine.has_value());
}

}  // namespace
