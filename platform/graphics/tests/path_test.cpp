/*
 * Tests the CGPath wrapper. A nil wrapper answers fixed defaults, Equals handles nil on either
 * side, a rectangle answers its bounds, hit tests and IsRect, and building from another wrapper
 * copies the path. rectanglePath hands the path's one creation count to its wrapper through the
 * true flag.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/CGPath.h"

using namespace CoreGraphics;

namespace {

rt::Ref<CGPath> rectanglePath(CGRect rect) {
  os::cg::CGMutablePathRef path = os::cg::CGPathCreateMutable();
  os::cg::CGPathAddRect(path, nullptr, rect);
  return rt::New<CGPath>(path, true);
}

TEST(Path, NilPathsAnswerTheirDefaults) {
  auto nil = rt::New<CGPath>(nullptr, false);
  // An infinite origin marks the null rectangle, rather than a box at the origin.
  EXPECT_TRUE(std::isinf(nil->BoundingBox().origin.x));
  EXPECT_EQ(nil->CurrentPoint().x, 0);
  EXPECT_FALSE(nil->ContainsPoint(CGPointMake(0, 0), false));
  EXPECT_FALSE(nil->ContainsPoint(CGPointMake(0, 0), CGAffineTransformIdentity(), true));
  // The 7s show that a failed IsRect leaves the caller's rectangle as it was.
  CGRect untouched = CGRectMake(7, 7, 7, 7);
  EXPECT_FALSE(nil->IsRect(untouched));
  EXPECT_EQ(untouched.origin.x, 7);
  // A nil path answers false to IsEmpty, so only IsNULL tells a nil wrapper.
  EXPECT_FALSE(nil->IsEmpty());
  EXPECT_TRUE(rt::New<CGPath>(rt::Ref<CGPath>())->IsNULL());
}

TEST(Path, EqualityInEveryOrder) {
  auto nil = rt::New<CGPath>(nullptr, false);
  auto a = rectanglePath(CGRectMake(0, 0, 10, 10));
  EXPECT_TRUE(nil->Equals(rt::New<CGPath>(nullptr, false)));
  EXPECT_TRUE(nil->Equals(rt::Ref<CGPath>()));
  EXPECT_FALSE(nil->Equals(a));
  EXPECT_FALSE(a->Equals(nil));
  EXPECT_TRUE(a->Equals(a));
  // Equality compares contents, not references: two separately built 10 × 10 rectangles are equal,
  // and a 10 × 11 one is not.
  EXPECT_TRUE(a->Equals(rectanglePath(CGRectMake(0, 0, 10, 10))));
  EXPECT_FALSE(a->Equals(rectanglePath(CGRectMake(0, 0, 10, 11))));
}

TEST(Path, QueriesOfARectangle) {
  auto path = rectanglePath(CGRectMake(10, 20, 30, 40));
  const CGRect box = path->BoundingBox();
  EXPECT_EQ(box.origin.x, 10);
  EXPECT_EQ(box.size.height, 40);
  EXPECT_TRUE(path->ContainsPoint(CGPointMake(15, 25), false));
  EXPECT_FALSE(path->ContainsPoint(CGPointMake(5, 25), true));
  CGAffineTransform shift = CGAffineTransformIdentity();
  shift.tx = 100;
  // Moved 100 to the right, the path spans x from 110 to 140, so a point at x = 115 is inside it.
  EXPECT_TRUE(path->ContainsPoint(CGPointMake(115, 25), shift, false));
  EXPECT_EQ(shift.tx, 100);  // the caller's transform is not changed
  CGRect rect{};
  EXPECT_TRUE(path->IsRect(rect));
  EXPECT_EQ(rect.origin.y, 20);
  EXPECT_EQ(rect.size.width, 30);
  EXPECT_FALSE(path->IsEmpty());
}

TEST(Path, ACopyIsANewPathOwnedByItsWrapper) {
  auto path = rectanglePath(CGRectMake(0, 0, 5, 5));
  // Building from another wrapper makes a new native path, so the references differ while Equals
  // holds, and each wrapper holds one count.
  auto copy = rt::New<CGPath>(path);
  EXPECT_NE(copy->Reference(), path->Reference());
  EXPECT_TRUE(copy->Equals(path));
  EXPECT_EQ(copy->RefCount(), 1);
  EXPECT_EQ(path->RefCount(), 1);
}

}  // namespace
