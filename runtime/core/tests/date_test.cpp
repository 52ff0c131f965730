#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "runtime/core/Date.h"

namespace {

TEST(Date, TotalSecondsCountFrom1904InGMT) {
  struct Case {
    int y, mo, d, h, mi, s;
    double total;
  };
  const Case cases[] = {
      {1904, 1, 1, 0, 0, 0, 0.0},
      {1904, 3, 1, 0, 0, 0, 60.0 * 86400},    // 1904 is a leap year
      {1970, 1, 1, 0, 0, 0, 2082844800.0},    // 66 years with 17 leap days
      {2001, 1, 1, 0, 0, 0, 3061152000.0},    // the 2001 epoch of other clocks
      {2000, 13, 1, 0, 0, 0, 3061152000.0},   // month 13 carries into the year
      {2001, 0, 31, 24, 0, 0, 3061152000.0},  // month 0 borrows, hour 24 carries
      {1903, 12, 31, 23, 59, 59, -1.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::Date(c.y, c.mo, c.d, c.h, c.mi, c.s).TotalSeconds(), c.total)
        << c.y << "-" << c.mo << "-" << c.d;
  }
}

TEST(Date, NowIsTheSystemClock) {
  const double expected = static_cast<double>(std::time(nullptr)) + rt::Date::kSecondsTo1970;
  EXPECT_LT(std::fabs(rt::Date().TotalSeconds() - expected), 2.0);
}

TEST(Date, TotalSecondsIsSettable) {
  rt::Date d(2001, 1, 1);
  d.setTotalSeconds(12.5);
  EXPECT_EQ(d.TotalSeconds(), 12.5);
}

}  // namespace
