// Where new Inspector windows open: each one a step down and right of the last, back at the
// first place when the next would leave the screen's free area.
#include <gtest/gtest.h>

#include "windows/StaggeredPlacement.h"

namespace {

struct Opening {
  QPoint expected;
  const char* why;
};

TEST(StaggeredPlacementTest, StepsDownAndRightThenStartsOver) {
  // A free area below a 30 pixel panel, room for three 600 x 400 windows in a row.
  const QRect available(0, 30, 666, 480);
  const QSize size(600, 400);
  const Opening openings[] = {
      {{22, 52}, "the first, one step in from the corner"},
      {{44, 74}, "one step on"},
      {{66, 96}, "the last that fits: its bottom edge lies on the area's"},
      {{22, 52}, "the next would pass the right edge: back at the first place"},
      {{44, 74}, "and on from there"},
  };
  StaggeredPlacement placement;
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.why);
    EXPECT_EQ(placement.next(available, size), o.expected);
  }
}

TEST(StaggeredPlacementTest, AWindowLargerThanTheAreaAlwaysOpensAtTheFirstPlace) {
  StaggeredPlacement placement;
  const QRect available(100, 0, 500, 300);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(placement.next(available, {600, 400}), QPoint(122, 22));
}

}  // namespace
