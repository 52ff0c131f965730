/*
 * Pins down the runtime's integer division and modulo, its real-to-integer conversion and its
 * rounding, using table-driven cases that include the edge values where the plain C++ operators
 * trap, overflow or are undefined.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/core/Arithmetic.h"

namespace {

TEST(Arithmetic, IntDivTruncatesAndDivisionByZeroGivesZero) {
  struct Case {
    int a, b, quotient, remainder;
  };
  const Case cases[] = {
      {7, 2, 3, 1},
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {-7, -2, 3, -1},
      {7, 0, 0, 7},
      {-7, 0, 0, -7},
      {0, 0, 0, 0},
      {0, 5, 0, 0},
      {999, 1000, 0, 999},
      {INT_MAX, -1, -INT_MAX, 0},
      {INT_MIN, 1, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::IntDiv(c.a, c.b), c.quotient) << c.a << " \\ " << c.b;
    EXPECT_EQ(rt::Mod(c.a, c.b), c.remainder) << c.a << " mod " << c.b;
  }
}

// INT_MIN / -1 overflows in C++ and commonly traps; here it wraps back to INT_MIN with remainder 0
// at both widths, and unsigned division by zero also answers 0.
TEST(Arithmetic, MostNegativeByMinusOneWrapsWithoutTrapping) {
  EXPECT_EQ(rt::IntDiv(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(rt::Mod(INT_MIN, -1), 0);
  EXPECT_EQ(rt::IntDiv(INT64_MIN, std::int64_t{-1}), INT64_MIN);
  EXPECT_EQ(rt::Mod(INT64_MIN, -1), 0);
  EXPECT_EQ(rt::IntDiv(std::int64_t{1} << 40, 1024), std::int64_t{1} << 30);
  EXPECT_EQ(rt::IntDiv(7u, 0u), 0u);
  EXPECT_EQ(rt::Mod(7u, 0u), 7u);
}

// ToInteger targets int unless told otherwise. Values beyond the target clamp to its limits, e.g.
// 2147483648.0 gives INT_MAX and 300.0 as uint8_t gives 255, and NaN gives 0.
TEST(Arithmetic, ToIntegerTruncatesSaturatesAndMapsNaNToZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(rt::ToInteger(2.9), 2);
  EXPECT_EQ(rt::ToInteger(-2.9), -2);
  EXPECT_EQ(rt::ToInteger(-0.5), 0);
  EXPECT_EQ(rt::ToInteger(nan), 0);
  EXPECT_EQ(rt::ToInteger(inf), INT_MAX);
  EXPECT_EQ(rt::ToInteger(-inf), INT_MIN);
  EXPECT_EQ(rt::ToInteger(2147483647.9), INT_MAX);
  EXPECT_EQ(rt::ToInteger(2147483648.0), INT_MAX);
  EXPECT_EQ(rt::ToInteger(-2147483648.9), INT_MIN);
  EXPECT_EQ(rt::ToInteger(-2147483649.0), INT_MIN);
  EXPECT_EQ(rt::ToInteger<std::int64_t>(9.3e18), INT64_MAX);
  EXPECT_EQ(rt::ToInteger<std::int64_t>(-9.3e18), INT64_MIN);
  EXPECT_EQ(rt::ToInteger<std::int64_t>(0x1p62), std::int64_t{1} << 62);
  EXPECT_EQ(rt::ToInteger<std::uint8_t>(-3.0), 0);
  EXPECT_EQ(rt::ToInteger<std::uint8_t>(300.0), 255);
}

TEST(Arithmetic, RoundHalvesAwayFromZero) {
  const std::pair<double, double> cases[] = {{2.5, 3},
                                             {-2.5, -3},
                                             {0.5, 1},
                                             {-0.5, -1},
                                             {1.4999, 1},
                                             {-1.5, -2},
                                             {2.4, 2},
                                             {0.49999999999999994, 0},
                                             {4503599627370497.0, 4503599627370497.0},
                                             {1e300, 1e300}};
  for (auto [value, rounded] : cases) EXPECT_EQ(rt::Round(value), rounded) << value;
  EXPECT_TRUE(std::isnan(rt::Round(std::nan(""))));
  // 20 / 8.0 is 2.5, which rounds to 3.0 before ToInteger truncates.
  EXPECT_EQ(rt::ToInteger(rt::Round(20 / 8.0)), 3);
}

}  // namespace
