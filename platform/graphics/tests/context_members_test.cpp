#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGContextGraphicsPort.h"
#include "platform/graphics/CGPath.h"
#include "platform/graphics/CGPattern.h"
#include "platform/graphics/CGShading.h"
#include "platform/graphics/tests/support/LookupLog.h"
#include "runtime/graphics/Picture.h"

using namespace CoreGraphics;

namespace {

rt::Ref<CGContext> nilContext() {
  return rt::New<CGContext>(nullptr, false);
}

TEST(ContextMembers, GuardedQueriesOfNilContextAnswerTheirDefaults) {
  auto c = nilContext();
  LookupLog log;
  EXPECT_TRUE(std::isinf(c->ClipBoundingBox().origin.x));
  const os::objc::NSRect r = c->ConvertToDeviceSpace({1, 2, 3, 4});
  EXPECT_EQ(r.x + r.y + r.width + r.height, 0);
  EXPECT_EQ(c->ConvertToUserSpace({1, 2, 3, 4}).width, 0);
  EXPECT_FALSE(c->PathContainsPoint(CGPointMake(0, 0), 0));
  c->Clip();
  c->ConcatCTM(CGAffineTransformIdentity());
  c->BeginTransparencyLayer();
  c->SetShadow(CGSizeMake(1, 1), 2, rt::Ref<CGColor>());
  c->AddPath(rt::Ref<CGPath>());
  c->DrawShading(rt::Ref<CGShading>());
  c->AddRects(rt::Ref<rt::Array<CGRect>>());  // the guard comes before the array test
  for (const auto& name : log.names) EXPECT_NE(name.rfind("CGContext", 0), 0u) << name;
}

TEST(ContextMembers, ArrayRulesOnALiveContext) {
  auto bitmap = rt::New<CGBitmapContext>(4, 4, CGColorSpace::GenericGray(), 0, 8, 0);
  EXPECT_THROW(bitmap->AddRects(rt::Ref<rt::Array<CGRect>>()), rt::NilObjectException);
  EXPECT_THROW(bitmap->ClipToRects(rt::Ref<rt::Array<CGRect>>()), rt::NilObjectException);
  EXPECT_THROW(bitmap->StrokeLineSegments(rt::Ref<rt::Array<CGPoint>>()), rt::NilObjectException);
  EXPECT_THROW(bitmap->SetFillPattern(nullptr, nullptr), rt::NilObjectException);
  LookupLog log;
  bitmap->AddRects(rt::New<rt::Array<CGRect>>());
  bitmap->SetFillPattern(nullptr, rt::New<rt::Array<double>>());
  EXPECT_TRUE(log.names.empty());
  bitmap->StrokeLineSegments(rt::New<rt::Array<CGPoint>>());
  ASSERT_EQ(log.names.size(), 1u);
  EXPECT_EQ(log.names[0], "CGContextStrokeLineSegments");
  EXPECT_THROW(bitmap->SetFillPattern(nullptr, rt::New<rt::Array<double>>(0)),
               rt::NilObjectException);
}

TEST(ContextMembers, ALineDashNeverReadsPastItsLengths) {
  auto bitmap = rt::New<CGBitmapContext>(16, 16, CGColorSpace::GenericGray(), 0, 8, 0);
  auto lengths = rt::New<rt::Array<double>>(std::initializer_list<double>{2, 2});
  bitmap->SetLineDash(0, lengths, 1000);  // a count beyond the array is held to its size
  bitmap->SetLineDash(0, rt::New<rt::Array<double>>(), 2);
  EXPECT_THROW(bitmap->SetLineDash(0, nullptr, 0), rt::NilObjectException);
}

TEST(ContextMembers, EllipsesSegmentsAndClipsDrawWhereAsked) {
  auto picture = rt::New<rt::Picture>(40, 40);
  auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
  port->SetFillColor(rt::Color(0xFF0000), 1);
  port->FillEllipseInRect(CGRectMake(0, 0, 20, 20));
  EXPECT_EQ(picture->pixels().pixel(10, 30), qRgb(255, 0, 0));  // its centre, y upwards
  EXPECT_EQ(qAlpha(picture->pixels().pixel(1, 21)), 0);         // outside the circle

  port->SaveGState();
  port->ClipToRects(
      rt::New<rt::Array<CGRect>>(std::initializer_list<CGRect>{CGRectMake(30, 30, 10, 10)}));
  port->SetFillColor(rt::Color(0x00FF00), 1);
  port->FillRect(CGRectMake(20, 20, 20, 20));
  port->RestoreGState();
  EXPECT_EQ(picture->pixels().pixel(35, 5), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(picture->pixels().pixel(25, 15)), 0);

  port->AddRects(
      rt::New<rt::Array<CGRect>>(std::initializer_list<CGRect>{CGRectMake(0, 30, 4, 4)}));
  EXPECT_TRUE(port->PathContainsPoint(CGPointMake(2, 32), 0));
  EXPECT_FALSE(port->PathContainsPoint(CGPointMake(10, 32), 0));
  const CGRect box = port->ClipBoundingBox();
  EXPECT_EQ(box.size.width, 40);
  const os::objc::NSRect device = port->ConvertToDeviceSpace({0, 0, 10, 10});
  EXPECT_EQ(device.width, 10);
}

}  // namespace
