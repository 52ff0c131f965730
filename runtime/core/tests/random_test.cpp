/*
 * Tests rt::Random. A seed reproduces one sequence across instances and after reseeding, InRange
 * returns every value between its bounds, both included, and Number stays at least 0 and below 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

#include "runtime/core/Random.h"

namespace {

TEST(Random, SameSeedSameSequence) {
  rt::Random a, b;
  a.setSeed(3061152000);
  b.setSeed(3061152000);
  EXPECT_EQ(a.Seed(), 3061152000);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.InRange(0, 1000000), b.InRange(0, 1000000));
  const double first = a.Number();
  a.setSeed(3061152000);
  (void)a.InRange(0, 1000000);
  for (int i = 1; i < 5; ++i) (void)a.InRange(0, 1000000);
  // Reseeding and drawing the same five InRange values puts the generator back where it was, so
  // the next Number matches the one saved.
  EXPECT_EQ(a.Number(), first);
}

TEST(Random, InRangeIncludesBothBoundsAndNothingElse) {
  rt::Random r;
  r.setSeed(7);
  std::set<std::int64_t> seen;
  // 2000 draws over five values should hit every one, which shows both ends are included.
  for (int i = 0; i < 2000; ++i) seen.insert(r.InRange(-2, 2));
  EXPECT_EQ(seen, (std::set<std::int64_t>{-2, -1, 0, 1, 2}));

  for (int i = 0; i < 1000; ++i) {
    const auto v = r.InRange(20000, 80000);
    ASSERT_GE(v, 20000);
    ASSERT_LE(v, 80000);
  }
  EXPECT_EQ(r.InRange(5, 5), 5);
  const auto v = r.InRange(3, 1);
  // Bounds given in reverse are accepted, and the result still lies between them.
  EXPECT_TRUE(v >= 1 && v <= 3);
  constexpr auto lo = std::numeric_limits<std::int64_t>::min();
  constexpr auto hi = std::numeric_limits<std::int64_t>::max();
  // The full int64 range, whose width does not fit in an int64, must not throw.
  EXPECT_NO_THROW(r.InRange(lo, hi));
}

TEST(Random, NumberStaysBelowOne) {
  rt::Random r;
  r.setSeed(1);
  for (int i = 0; i < 100000; ++i) {
    const double x = r.Number();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
}

}  // namespace
