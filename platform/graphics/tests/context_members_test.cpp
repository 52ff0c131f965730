/*
 * Exercises CGContext members from the runtime side: guards on a nil context, nil and empty
 * arrays, dashes, patterns, degenerate and non-finite values, shadows, clip masks, stroked paths
 * and font smoothing. Most tests draw through a CGContextGraphicsPort into a Picture held by
 * Canvas, then read the pixels back. On a 40-pixel canvas, user y (upwards) becomes device row 39
 * - y. A LookupLog's names show which native functions a call reached, so a test can show that a
 * call stopped before reaching the system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGContextGraphicsPort.h"
#include "platform/graphics/CGFont.h"
#include "platform/graphics/CGFunction.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPath.h"
#include "platform/graphics/CGPattern.h"
#include "platform/graphics/CGShading.h"
#include "platform/graphics/tests/support/LookupLog.h"
#include "runtime/graphics/Picture.h"

using namespace CoreGraphics;

namespace {

// A wrapper holding no context, not owned, for the guard tests.
rt::Ref<CGContext> nilContext() {
  return rt::New<CGContext>(nullptr, false);
}

TEST(ContextMembers, GuardedQueriesOfNilContextAnswerTheirDefaults) {
  auto c = nilContext();
  LookupLog log;
  // A nil context's clip box has an infinite origin, as the null rectangle does, rather than
  // zeros.
  EXPECT_TRUE(std::isinf(c->ClipBoundingBox().origin.x));
  const os::objc::NSRect r = c->ConvertToDeviceSpace({1, 2, 3, 4});
  // The converted rectangle comes back zeroed, and one sum checks all four fields.
  EXPECT_EQ(r.x + r.y + r.width + r.height, 0);
  EXPECT_EQ(c->ConvertToUserSpace({1, 2, 3, 4}).width, 0);
  EXPECT_FALSE(c->PathContainsPoint(CGPointMake(0, 0), 0));
  // From here on the members answer nothing. The test only checks that none of them reaches a
  // native call.
  c->Clip();
  c->ConcatCTM(CGAffineTransformIdentity());
  c->BeginTransparencyLayer();
  c->SetShadow(CGSizeMake(1, 1), 2, rt::Ref<CGColor>());
  c->AddPath(rt::Ref<CGPath>());
  c->DrawShading(rt::Ref<CGShading>());
  c->AddRects(rt::Ref<rt::Array<CGRect>>());  // the guard comes before the array test
  // rfind with start 0 is a starts-with test: no name reached may begin with CGContext.
  for (const auto& name : log.names) EXPECT_NE(name.rfind("CGContext", 0), 0u) << name;
}

TEST(ContextMembers, ArrayRulesOnALiveContext) {
  auto bitmap = rt::New<CGBitmapContext>(4, 4, CGColorSpace::GenericGray(), 0, 8, 0);
  // On a live context, a nil array raises NilObjectException for each member that takes one.
  EXPECT_THROW(bitmap->AddRects(rt::Ref<rt::Array<CGRect>>()), rt::NilObjectException);
  EXPECT_THROW(bitmap->ClipToRects(rt::Ref<rt::Array<CGRect>>()), rt::NilObjectException);
  EXPECT_THROW(bitmap->StrokeLineSegments(rt::Ref<rt::Array<CGPoint>>()), rt::NilObjectException);
  EXPECT_THROW(bitmap->SetFillPattern(nullptr, nullptr), rt::NilObjectException);
  LookupLog log;
  // An empty rectangle array, and a nil pattern with empty components, both return before any
  // native function is reached.
  bitmap->AddRects(rt::New<rt::Array<CGRect>>());
  bitmap->SetFillPattern(nullptr, rt::New<rt::Array<double>>());
  EXPECT_TRUE(log.names.empty());
  // Unlike AddRects, an empty segment list is still passed on, so the log holds exactly that one
  // name.
  bitmap->StrokeLineSegments(rt::New<rt::Array<CGPoint>>());
  ASSERT_EQ(log.names.size(), 1u);
  EXPECT_EQ(log.names[0], "CGContextStrokeLineSegments");
  // An array built with 0 does not take the early return that the empty array took, so the nil
  // pattern now raises.
  EXPECT_THROW(bitmap->SetFillPattern(nullptr, rt::New<rt::Array<double>>(0)),
               rt::NilObjectException);
}

// A picture and a port drawing into it; pixels are read from the top-left corner.
struct Canvas {
  // The port draws through the picture's Graphics, so pixels() shows what the port drew. The
  // default size is 40 pixels square.
  explicit Canvas(int size = 40)
      : picture(rt::New<rt::Picture>(size, size)),
        port(rt::New<CGContextGraphicsPort>(picture->Graphics())) {}
  // Takes device coordinates, with row 0 at the top.
  QRgb at(int x, int y) const { return picture->pixels().pixel(x, y); }
  rt::Ref<rt::Picture> picture;
  rt::Ref<CGContextGraphicsPort> port;
};

rt::Ref<rt::Array<double>> doubles(std::initializer_list<double> values) {
  return rt::New<rt::Array<double>>(values);
}

TEST(ContextMembers, ALineDashDrawsItsPatternAndNeverReadsPastItsLengths) {
  struct Case {
    const char* name;
    rt::Ref<rt::Array<double>> lengths;
    std::uint32_t count;
    bool dashed;
  };
  // A count of 1000 over two lengths is held to 2, giving 4 on and 4 off: x 1 and x 9 fall in
  // dashes and x 5 falls in the gap. Empty lengths stroke solid even though the count is 2.
  const Case cases[] = {
      {"a count beyond the array is held to its size", doubles({4, 4}), 1000, true},
      {"empty lengths draw a solid line", doubles({}), 2, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c;
    c.port->SetStrokeColor(rt::Color(0x000000), 1);
    c.port->SetLineWidth(2);
    c.port->SetLineDash(0, k.lengths, k.count);
    c.port->MoveToPoint(0, 20);
    c.port->AddLineToPoint(40, 20);
    c.port->StrokePath();
    // Row 19 lies inside the 2-pixel line centred on user y 20.
    EXPECT_EQ(qAlpha(c.at(1, 19)), 255);  // the first dash
    EXPECT_EQ(qAlpha(c.at(5, 19)), k.dashed ? 0 : 255);
    EXPECT_EQ(qAlpha(c.at(9, 19)), 255);  // the second dash
  }
  Canvas c;
  // A nil lengths array raises even when the count is 0.
  EXPECT_THROW(c.port->SetLineDash(0, nullptr, 0), rt::NilObjectException);
}

// The tile of a pattern: its routine fills the bottom-left quarter of a 10 x 10 cell, in the
// context's colour for an uncoloured pattern and in green, its own, for a coloured one.
void quarterTile(void* coloured, os::cg::CGContext* c) {
  // The info pointer doubles as the flag. Non-null means coloured, so the tile sets green itself;
  // otherwise the context's colour is used.
  if (coloured) os::cg::CGContextSetRGBFillColor(c, 0, 1, 0, 1);
  os::cg::CGContextFillRect(c, {{0, 0}, {5, 5}});
}

// A shading's colour: grey rising with its input.
void greyRamp(void*, const os::cg::CGFloat* in, os::cg::CGFloat* out) {
  // One input and two outputs (grey and alpha), matching the two-value domain and four-value range
  // given to CGFunction below.
  out[0] = in[0];
  out[1] = 1;
}

TEST(ContextMembers, ADegenerateCallDrawsNothingAndLeavesTheContextDrawing) {
  auto font = CGFont::Create(ATSForFonts::ATSFont::FindFromName("DejaVu Sans"));
  ASSERT_TRUE(font);
  auto grey = rt::New<CGBitmapContext>(4, 4, CGColorSpace::GenericGray(), 0, 8, 0);
  grey->SetFillColor(rt::Color(0xFFFFFF), 1);
  grey->FillRect(CGRectMake(0, 0, 4, 4));
  auto image = grey->CopyImage();
  ASSERT_TRUE(image && !image->IsNULL());
  // A matrix of all zeros is singular and maps every point to the origin.
  const CGAffineTransform zero{0, 0, 0, 0, 0, 0};
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<const char*, std::function<void(CGContext&)>> cases[] = {
      {"zero-size ellipse",
       [](CGContext& c) {
         // A zero width or height leaves nothing to fill, and nothing for the later stroke.
         c.FillEllipseInRect(CGRectMake(5, 5, 0, 0));
         c.AddEllipseInRect(CGRectMake(5, 5, 10, 0));
         c.StrokePath();
       }},
      {"image into an empty rectangle",
       [&](CGContext& c) { c.DrawImage(image, CGRectMake(5, 5, 0, 10)); }},
      {"zero dash",
       [](CGContext& c) {
         // Dash lengths of zero would never advance along the path.
         c.SetLineDash(0, doubles({0, 0}), 2);
         c.StrokeRect(CGRectMake(2, 2, 30, 30));
       }},
      {"negative dash",
       [](CGContext& c) {
         // A negative dash length, mixed with a positive gap.
         c.SetLineDash(0, doubles({-1, 2}), 2);
         c.StrokeRect(CGRectMake(2, 2, 30, 30));
       }},
      {"singular transform", [&](CGContext& c) { c.ConcatCTM(zero); }},
      {"singular transform inside save and restore",
       [&](CGContext& c) {
         c.SaveGState();
         c.ConcatCTM(zero);
         // Scaling x by 0 is also singular. RestoreGState must bring back the transform saved
         // before both.
         c.ScaleCTM(0, 1);
         c.RestoreGState();
       }},
      {"transform by infinity",
       [&](CGContext& c) {
         // An infinite translation followed by a rotation by NaN.
         c.TranslateCTM(inf, 0);
         c.RotateCTM(std::nan(""));
       }},
      {"text that is not UTF-8",
       [&](CGContext& c) {
         c.SetFont(font);
         c.SetFontSize(12);
         // In Latin-1, é is the single byte E9, which on its own is not valid UTF-8.
         c.ShowText(rt::String(std::string("caf\xE9"), rt::Encoding::Latin1));
       }},
      {"text at size zero",
       [&](CGContext& c) {
         c.SetFont(font);
         c.SetFontSize(0);
         c.ShowText("abc");
       }},
      {"text and a fill under a vanishing transform",
       [&](CGContext& c) {
         c.SaveGState();
         // Five scales of 1e-30 shrink the space by 1e-150, far below one pixel.
         for (int i = 0; i < 5; ++i) c.ScaleCTM(1e-30, 1e-30);
         c.SetFont(font);
         c.SetFontSize(12);
         c.ShowText("abc");
         c.FillRect(CGRectMake(0, 0, 1, 1));
         c.RestoreGState();
       }},
      {"text too large for its font",
       [&](CGContext& c) {
         c.SaveGState();
         c.SetFont(font);
         c.SetFontSize(100);
         // Point size and scale together ask the font for a glyph beyond what it can render.
         c.ScaleCTM(1000, 1000);
         c.ShowText("a");
         c.RestoreGState();
       }},
      // Edge values of every member that takes a size, a count or an array, each in a state
      // of its own.
      {"widths, limits and flatness: negative, zero, huge, not a number",
       [&](CGContext& c) {
         // Each value is tried in its own saved state, so a width, limit or flatness that was
         // refused cannot carry over to the next value.
         for (const double v : {-1.0, 0.0, 1e30, inf, std::nan("")}) {
           c.SaveGState();
           c.SetLineWidth(v);
           c.SetMiterLimit(v);
           c.SetFlatness(v);
           c.StrokeRect(CGRectMake(2, 2, 30, 30));
           c.StrokeRect(CGRectMake(2, 2, 30, 30), v);
           c.RestoreGState();
         }
       }},
      {"rectangles: huge, negative, not a number",
       [&](CGContext& c) {
         for (const double v : {-1e30, 1e30, inf, std::nan("")}) {
           // Origin and size both take the value, and the clip mask's rectangle is checked
           // separately inside a save.
           c.FillRect(CGRectMake(v, v, v, v));
           c.FillEllipseInRect(CGRectMake(0, 0, v, v));
           c.DrawImage(image, CGRectMake(0, 0, v, v));
           c.SaveGState();
           c.ClipToMask(CGRectMake(0, 0, v, v), image);
           c.FillRect(CGRectMake(0, 0, 40, 40));
           c.RestoreGState();
         }
       }},
      {"arrays: empty, one element, an odd number of segment ends",
       [&](CGContext& c) {
         using Points = rt::Array<CGPoint>;
         using Rects = rt::Array<CGRect>;
         c.AddLines(rt::New<Points>());
         c.AddLines(rt::New<Points>(std::initializer_list<CGPoint>{{5, 5}}));
         // Three points make one segment plus a leftover end with no partner.
         c.StrokeLineSegments(
             rt::New<Points>(std::initializer_list<CGPoint>{{1, 1}, {2, 2}, {3, 3}}));
         c.FillRects(rt::New<Rects>());
         c.SaveGState();
         // A clip to one empty rectangle must hide the fill that follows, and leave nothing behind
         // once the state is restored.
         c.ClipToRects(rt::New<Rects>(std::initializer_list<CGRect>{CGRectMake(0, 0, 0, 0)}));
         c.FillRect(CGRectMake(0, 0, 40, 40));
         c.RestoreGState();
       }},
      {"dash: a count far past its lengths, huge and tiny lengths",
       [&](CGContext& c) {
         c.SaveGState();
         // A count of 0xFFFFFFFF over two lengths, with a phase and a dash of 1e30 and a gap of
         // 1e-30.
         c.SetLineDash(1e30, doubles({1e30, 1e-30}), 0xFFFFFFFF);
         c.StrokeRect(CGRectMake(2, 2, 30, 30));
         c.SetLineDash(0, doubles({1e-30, 1e-30}), 2);
         c.StrokeRect(CGRectMake(2, 2, 30, 30));
         c.RestoreGState();
       }},
      {"shadows, alpha and text sizes: negative, huge, not a number",
       [&](CGContext& c) {
         for (const double v : {-5.0, 1e30, inf, std::nan("")}) {
           c.SaveGState();
           c.SetShadow(CGSizeMake(v, v), v);
           // SetAlpha takes a float: 1e30 still fits as a float, and infinity and NaN stay as they
           // are.
           c.SetAlpha(static_cast<float>(v));
           c.SetFont(font);
           c.SetFontSize(v);
           c.ShowText("abc");
           c.FillRect(CGRectMake(0, 0, 4, 4));
           c.RestoreGState();
         }
       }},
      {"pattern components: not numbers, and a tile of tiny steps",
       [&](CGContext& c) {
         // A tile 1e-30 on a side, stepped every 1e-30, would need an immense number of tiles to
         // cover the 40 x 40 fill.
         auto tiny = rt::New<CGPattern>(nullptr, CGRectMake(0, 0, 1e-30, 1e-30),
                                        CGAffineTransformIdentity(), 1e-30, 1e-30, 1, false,
                                        CGPatternCallbacks{0, &quarterTile, nullptr});
         c.SaveGState();
         // None of these components lies within 0 to 1, and one is NaN.
         c.SetFillPattern(tiny, doubles({std::nan(""), inf, -1, 2}));
         c.FillRect(CGRectMake(0, 0, 40, 40));
         c.RestoreGState();
       }},
      {"arcs: centres, radii and angles not numbers, infinite or huge",
       [&](CGContext& c) {
         const double nan = std::nan("");
         // 3e38 sits just under the largest float, and 1e300 lies beyond it.
         for (const double v : {nan, inf, -inf, 1e300, -1e300, 1e30, 3e38}) {
           c.BeginPath();
           c.MoveToPoint(20, 20);
           c.AddArc(v, 20, 10, 0, 1, 0);
           c.AddArc(20, 20, v, 0, 1, 1);
           c.AddArc(20, 20, 10, v, 1, 0);
           c.AddArc(20, 20, 10, 0, v, 1);
           c.AddArc(20, 20, 10, -v, v, 0);
           c.AddArcToPoint(v, 20, 30, 30, 5);
           c.AddArcToPoint(20, 20, 30, v, 5);
           c.AddArcToPoint(10, 20, 30, 30, v);
           // The second point lies a hair from the first, so the two tangent lines are almost one.
           c.AddArcToPoint(10, 20, 10 + 1e-9, 20 + 1e-9, v);
           c.FillPath();
           c.StrokePath();
         }
       }},
      {"lines, curves and rectangles to points not numbers, infinite or huge",
       [&](CGContext& c) {
         for (const double v : {std::nan(""), inf, -inf, 1e300, 3e38, -3e38, 1e30}) {
           c.MoveToPoint(v, 20);
           c.AddLineToPoint(20, v);
           c.AddCurveToPoint(v, v, 10, 10, 30, v);
           c.AddQuadCurveToPoint(v, 10, 20, 20);
           // The value is clamped into float range before the cast, because converting 1e300 to
           // float is undefined. Infinity becomes 3e38 and NaN passes through unchanged.
           c.AddRect(CGRectMake(0, 0, static_cast<float>(std::clamp(v, -3e38, 3e38)), 10));
           c.ClosePath();
           c.AddLineToPoint(30, 30);
           // Queries on the damaged path must answer without failing.
           c.PathBoundingBox();
           c.PathContainsPoint(CGPointMake(10, 10), 0);
           c.SaveGState();
           // Stroking is turned into a path, then filled, inside a save so the path does not
           // outlive this step.
           c.ReplacePathWithStrokedPath();
           c.FillPath();
           c.RestoreGState();
           c.MoveToPoint(v, v);
           c.AddLineToPoint(5, 5);
           c.SaveGState();
           c.Clip();
           c.RestoreGState();
           c.MoveToPoint(v, 0);
           c.AddCurveToPoint(0, v, v, 0, 0, v);
           c.StrokePath();
         }
       }},
      {"arcs under a huge scale",
       [&](CGContext& c) {
         c.SaveGState();
         c.ScaleCTM(1e20, 1e20);
         // A radius of 1e10 under a scale of 1e20 is 1e30 device units.
         c.AddArc(0, 0, 1e10, 0, 6, 0);
         c.AddArcToPoint(0, 0, 1, 1, 1e10);
         c.StrokePath();
         c.RestoreGState();
       }},
      {"a shading under a small scale",
       [&](CGContext& c) {
         // Domain 0 to 1 for the single input; range pairs for grey and alpha.
         auto f = rt::New<CGFunction>(nullptr, doubles({0, 1}), doubles({0, 1, 0, 1}),
                                      CGFunctionCallbacks{0, &greyRamp, nullptr});
         auto shading = rt::New<CGShading>(CGColorSpace::GenericGray(), CGPointMake(0, 0),
                                           CGPointMake(40, 0), f, true, true);
         // At 2e-5 the 40-unit axis covers less than a thousandth of a pixel, and the smaller
         // scales cover even less.
         for (const double scale : {2e-5, 1e-9, 1e-30}) {
           c.SaveGState();
           c.ScaleCTM(scale, scale);
           c.DrawShading(shading);
           c.RestoreGState();
         }
       }},
      {"a fill and an image under seven vanishing scales",
       [&](CGContext& c) {
         c.SaveGState();
         // Seven scales of 1e-20 give 1e-140, far below the smallest float.
         for (int i = 0; i < 7; ++i) c.ScaleCTM(1e-20, 1e-20);
         // Even near the float maximum, a side of 3e38 becomes tiny under that scale. A side of
         // 1e-30 vanishes outright.
         for (const float side : {40.0f, 3e38f, 1e-30f}) {
           c.FillRect(CGRectMake(0, 0, side, side));
           c.FillEllipseInRect(CGRectMake(0, 0, side, side));
           c.DrawImage(image, CGRectMake(0, 0, side, side));
         }
         c.RestoreGState();
       }},
      {"end of a layer never begun", [](CGContext& c) { c.EndTransparencyLayer(); }},
      {"restore of the state a layer began",
       [](CGContext& c) {
         // RestoreGState here pops the state that BeginTransparencyLayer pushed, before the layer
         // is ended.
         c.BeginTransparencyLayer();
         c.RestoreGState();
         c.EndTransparencyLayer();
       }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    Canvas c;
    call(*c.port);
    // Some cases set a dash outside a save, so the dash is cleared to make the check fill solid.
    c.port->SetLineDash(0, doubles({}), 0);
    c.port->SetFillColor(rt::Color(0xFF0000), 1);
    c.port->FillRect(CGRectMake(0, 0, 40, 40));
    // Every corner: the context draws, with the transform it had.
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {20, 20}})
      EXPECT_EQ(c.at(x, y), qRgb(255, 0, 0)) << x << "," << y;
  }
}

// Text at a size the font cannot take (100 points under a thousandfold scale: about 65,536
// pixels, past FreeType's limit) draws nothing, and every context drawing with that font, this
// one included, goes on drawing text and shapes.
TEST(ContextMembers, TextTooLargeForItsFontLeavesTheFontWholeForEveryContext) {
  auto font = CGFont::Create(ATSForFonts::ATSFont::FindFromName("DejaVu Sans"));
  ASSERT_TRUE(font);
  Canvas huge;
  huge.port->SetFont(font);
  huge.port->SetFillColor(rt::Color(0x000000), 1);
  // Three tries, so a font left broken by the first would also fail the later ones.
  for (int i = 0; i < 3; ++i) {
    huge.port->SaveGState();
    huge.port->SetFontSize(100);
    huge.port->ScaleCTM(1000, 1000);
    huge.port->ShowText("a");
    huge.port->RestoreGState();
  }
  // Nothing reached the canvas centre.
  EXPECT_EQ(qAlpha(huge.at(20, 20)), 0);
  const auto drawsTextAndShapes = [&](Canvas& c) {
    c.port->SetFont(font);
    c.port->SetFontSize(50);
    c.port->SetFillColor(rt::Color(0x000000), 1);
    c.port->SaveGState();
    c.port->TranslateCTM(5, 5);
    c.port->ShowText("\xE2\x96\x88");  // a full block, solid from its baseline up
    c.port->RestoreGState();
    // User point (20, 20) lies inside the block drawn at size 50 from (5, 5).
    EXPECT_EQ(c.at(20, c.picture->Height() - 20), qRgb(0, 0, 0));
    c.port->SetFillColor(rt::Color(0xFF0000), 1);
    c.port->FillRect(CGRectMake(0, 0, 2, 2));
    // The bottom device row lies inside the 2 x 2 square at the user origin.
    EXPECT_EQ(c.at(1, c.picture->Height() - 1), qRgb(255, 0, 0));
  };
  // A context that never took the huge size is checked first, then the one that did.
  Canvas other(60);
  drawsTextAndShapes(other);
  drawsTextAndShapes(huge);
}

// An uncoloured pattern takes its colour's components, alpha last, from the caller's array: one
// shorter than that is refused and the colour set before stays.
TEST(ContextMembers, PatternsFillAndStrokeWithTheirTileInTheCallersColour) {
  // Only its address matters: a non-null info pointer makes quarterTile paint green.
  static int colouredTag;
  struct Case {
    const char* name;
    bool coloured;
    rt::Ref<rt::Array<double>> components;
    bool refused;
    QRgb tile;
  };
  // The coloured pattern takes its colour from the tile, so one value is enough there. The
  // uncoloured one passes with four values and is refused with one or three, leaving the red set
  // earlier.
  const Case cases[] = {
      {"coloured: the tile's own colour", true, doubles({1}), false, qRgb(0, 255, 0)},
      {"uncoloured: red, green, blue, alpha", false, doubles({0, 0, 1, 1}), false, qRgb(0, 0, 255)},
      {"uncoloured, one component", false, doubles({1}), true, 0},
      {"uncoloured, three components", false, doubles({0, 0, 1}), true, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Bounds of one 10 x 10 cell, stepped every 10 in both directions.
    auto pattern = rt::New<CGPattern>(k.coloured ? &colouredTag : nullptr, CGRectMake(0, 0, 10, 10),
                                      CGAffineTransformIdentity(), 10, 10, 1, k.coloured,
                                      CGPatternCallbacks{0, &quarterTile, nullptr});
    ASSERT_FALSE(pattern->IsNULL());
    Canvas c;
    c.port->SetFillColor(rt::Color(0xFF0000), 1);
    c.port->SetStrokeColor(rt::Color(0xFF0000), 1);
    c.port->SetFillPattern(pattern, k.components);
    c.port->SetStrokePattern(pattern, k.components);
    // The fill covers user 0 to 20 both ways. The stroke runs along user y 2 from x 20 to 40, 4
    // wide, so it covers user y 0 to 4.
    c.port->FillRect(CGRectMake(0, 0, 20, 20));
    c.port->SetLineWidth(4);
    c.port->MoveToPoint(20, 2);
    c.port->AddLineToPoint(40, 2);
    c.port->StrokePath();
    // Device rows run down: user (2, 2) is pixel (2, 37).
    for (const auto& [x, y] : {std::pair{2, 37}, {12, 27}, {22, 37}, {32, 37}}) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      EXPECT_EQ(c.at(x, y), k.refused ? qRgb(255, 0, 0) : k.tile);
    }
    // User (7, 2) and (7, 7) lie in a cell outside its quarter, and (27, 2) lies on the stroke
    // between tiles. The pattern paints nothing there, so the pixel stays 0, fully transparent.
    for (const auto& [x, y] : {std::pair{7, 37}, {7, 32}, {27, 37}})
      EXPECT_EQ(c.at(x, y), k.refused ? qRgb(255, 0, 0) : 0u) << x << "," << y;
  }
}

// Arcs, corners, curves, the even-odd rule, blend modes and a pattern's phase each cover what
// they describe. Points are in user space (y upwards), each the middle of one pixel.
TEST(ContextMembers, PathAndPaintMembersCoverWhatTheyDescribe) {
  // An uncoloured pattern whose tile's colour comes from the caller's components.
  auto blue = rt::New<CGPattern>(nullptr, CGRectMake(0, 0, 10, 10), CGAffineTransformIdentity(), 10,
                                 10, 1, false, CGPatternCallbacks{0, &quarterTile, nullptr});
  const QRgb none = 0;
  struct Point {
    int x, y;
    QRgb colour = qRgb(255, 0, 0);  // the fill's red unless said
  };
  struct Case {
    const char* name;
    std::function<void(CGContext&)> draw;
    std::vector<Point> expected;
  };
  const Case cases[] = {
      {"a half circle counter-clockwise lies above its centre",
       [](CGContext& c) {
         c.MoveToPoint(35, 20);
         c.AddArc(20, 20, 15, 0, M_PI, 0);
         c.FillPath();
       },
       {{20, 30}, {8, 22}, {20, 10, none}, {20, 36, none}}},
      {"a half circle clockwise lies below it",
       [](CGContext& c) {
         c.MoveToPoint(35, 20);
         c.AddArc(20, 20, 15, 0, M_PI, 1);
         c.FillPath();
       },
       {{20, 10}, {8, 18}, {20, 30, none}}},
      {"three turns are a whole circle",
       [](CGContext& c) {
         // 6π is three whole turns, and they fill as one disc.
         c.AddArc(20, 20, 15, 0, 6 * M_PI, 0);
         c.FillPath();
       },
       {{20, 30}, {20, 10}, {2, 2, none}}},
      {"a corner rounded towards a point",
       [](CGContext& c) {
         c.MoveToPoint(0, 0);
         // Rounds the corner at (30, 0) with radius 10, cutting it away, so (28, 1) stays empty.
         c.AddArcToPoint(30, 0, 30, 30, 10);
         c.AddLineToPoint(30, 30);
         c.AddLineToPoint(0, 30);
         c.FillPath();
       },
       {{25, 5}, {5, 5}, {28, 1, none}, {35, 5, none}}},
      {"a cubic curve's arch peaks at three quarters of its control points' height",
       [](CGContext& c) {
         c.MoveToPoint(0, 0);
         // At t = 0.5 the arch is at three quarters of 40, which is 30: 28 is inside and 31
         // outside.
         c.AddCurveToPoint(0, 40, 40, 40, 40, 0);
         c.FillPath();
       },
       {{20, 28}, {20, 31, none}}},
      {"a quadratic curve's at half",
       [](CGContext& c) {
         c.MoveToPoint(0, 0);
         // The peak is half of 40, which is 20: 18 is inside and 21 outside.
         c.AddQuadCurveToPoint(20, 40, 40, 0);
         c.FillPath();
       },
       {{20, 18}, {20, 21, none}}},
      {"the even-odd fill leaves a hole where the winding fill does not",
       [](CGContext& c) {
         c.AddRect(CGRectMake(5, 5, 30, 30));
         c.AddRect(CGRectMake(15, 15, 10, 10));
         c.EOFillPath();
         // The second pair, nested in the top-left corner, is filled by the winding rule, and its
         // inner square stays painted.
         c.AddRect(CGRectMake(0, 36, 4, 4));
         c.AddRect(CGRectMake(1, 37, 2, 2));
         c.FillPath();
       },
       {{8, 8}, {20, 20, none}, {2, 37}, {2, 2, none}}},
      {"the even-odd clip lets through the ring alone",
       [](CGContext& c) {
         c.AddRect(CGRectMake(5, 5, 30, 30));
         c.AddRect(CGRectMake(15, 15, 10, 10));
         c.EOClip();
         c.FillRect(CGRectMake(0, 0, 40, 40));
       },
       {{8, 8}, {20, 20, none}, {2, 2, none}}},
      {"blend modes: multiply, clear and copy",
       [](CGContext& c) {
         c.SetFillColor(rt::Color(0x00FF00), 1);
         c.FillRect(CGRectMake(0, 0, 40, 40));
         c.SetFillColor(rt::Color(0xFF0000), 1);
         c.SetBlendMode(1);  // multiply: red over green is black
         c.FillRect(CGRectMake(0, 0, 10, 40));
         c.SetBlendMode(16);  // clear
         c.FillRect(CGRectMake(10, 0, 10, 40));
         // The fill is half-transparent, so only the copy mode shows that the destination was
         // replaced rather than blended.
         c.SetFillColor(rt::Color(0xFF0000), 0.5);
         c.SetBlendMode(17);  // copy: half-transparent red replaces the green
         c.FillRect(CGRectMake(20, 0, 10, 40));
       },
       {{5, 20, qRgb(0, 0, 0)},
        {15, 20, none},
        {25, 20, qRgba(128, 0, 0, 128)},
        {35, 20, qRgb(0, 255, 0)}}},
      {"a pattern's phase moves its tiles",
       [&](CGContext& c) {
         // Phase (5, 5) moves tile origins to 5, 15, 25 and so on. The quarter of the first cell
         // spans 5 to 10, so (7, 7) is blue and (2, 2) clear. The quarter at (15 to 20, 25 to 30)
         // holds (17, 27), while (12, 7) falls outside its cell's quarter.
         c.SetPatternPhase(CGSizeMake(5, 5));
         c.SetFillPattern(blue, doubles({0, 0, 1, 1}));
         c.FillRect(CGRectMake(0, 0, 40, 40));
       },
       {{7, 7, qRgb(0, 0, 255)}, {17, 27, qRgb(0, 0, 255)}, {2, 2, none}, {12, 7, none}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c;
    c.port->SetFillColor(rt::Color(0xFF0000), 1);
    k.draw(*c.port);
    // Any pending drawing reaches the picture before its pixels are read.
    c.port->Flush();
    for (const Point& p : k.expected) {
      const QRgb expected = p.colour;
      // User row y counted from the bottom is device row 39 - y counted from the top.
      const QRgb got = c.at(p.x, 39 - p.y);
      EXPECT_EQ(qAlpha(got), qAlpha(expected)) << p.x << "," << p.y;
      // Opaque pixels must match exactly. Translucent ones must match alpha exactly and red within
      // 2, to allow for rounding in premultiplication.
      if (qAlpha(expected) == 255) {
        EXPECT_EQ(got, expected) << p.x << "," << p.y;
      } else {
        EXPECT_NEAR(qRed(got), qRed(expected), 2) << p.x << "," << p.y;
      }
    }
  }
}

TEST(ContextMembers, InterpolationQualityReadsBackAnyValue) {
  Canvas c;
  // Values outside any known quality, including negatives and the maximum, are stored and read
  // back unchanged.
  for (const std::int32_t quality : {0, 1, 3, -7, 0x7FFFFFFF}) {
    c.port->SetInterpolationQuality(quality);
    EXPECT_EQ(c.port->InterpolationQuality(), quality);
  }
}

TEST(ContextMembers, EllipsesSegmentsAndClipsDrawWhereAsked) {
  auto picture = rt::New<rt::Picture>(40, 40);
  auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
  port->SetFillColor(rt::Color(0xFF0000), 1);
  port->FillEllipseInRect(CGRectMake(0, 0, 20, 20));
  EXPECT_EQ(picture->pixels().pixel(10, 30), qRgb(255, 0, 0));  // its centre, y upwards
  EXPECT_EQ(qAlpha(picture->pixels().pixel(1, 21)), 0);         // outside the circle

  port->SaveGState();
  // The clip admits only the top-right quarter in user space.
  port->ClipToRects(
      rt::New<rt::Array<CGRect>>(std::initializer_list<CGRect>{CGRectMake(30, 30, 10, 10)}));
  port->SetFillColor(rt::Color(0x00FF00), 1);
  port->FillRect(CGRectMake(20, 20, 20, 20));
  port->RestoreGState();
  // Device (35, 5) is user (35, 34), inside both the clip and the fill. Device (25, 15) is user
  // (25, 24), inside the fill but outside the clip.
  EXPECT_EQ(picture->pixels().pixel(35, 5), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(picture->pixels().pixel(25, 15)), 0);

  port->AddRects(
      rt::New<rt::Array<CGRect>>(std::initializer_list<CGRect>{CGRectMake(0, 30, 4, 4)}));
  // The added rectangle runs from (0, 30) to (4, 34): it holds (2, 32) but not (10, 32).
  EXPECT_TRUE(port->PathContainsPoint(CGPointMake(2, 32), 0));
  EXPECT_FALSE(port->PathContainsPoint(CGPointMake(10, 32), 0));
  const CGRect box = port->ClipBoundingBox();
  // No clip is in force here, so the box spans the whole 40-wide canvas.
  EXPECT_EQ(box.size.width, 40);
  const os::objc::NSRect device = port->ConvertToDeviceSpace({0, 0, 10, 10});
  // With no transform applied, a device width equals the user width.
  EXPECT_EQ(device.width, 10);
}

TEST(ContextMembers, ShadowsFallUnderTheShapeOffsetBlurredAndInTheirColour) {
  auto blue = rt::New<CGColor>(CGColorSpace::GenericRGB(), doubles({0, 0, 1, 1}));
  enum Kind { Hard, Soft, None };
  const std::tuple<const char*, double, rt::Ref<CGColor>, Kind> cases[] = {
      {"a hard shadow", 0, blue, Hard},
      {"a blurred shadow", 6, blue, Soft},
      {"no colour turns shadows off", 0, rt::Ref<CGColor>(), None},
  };
  for (const auto& [name, blur, colour, kind] : cases) {
    SCOPED_TRACE(name);
    Canvas c(60);
    c.port->SetShadow(CGSizeMake(10, -10), blur, colour);  // right and down
    c.port->SetFillColor(rt::Color(0xFF0000), 1);
    c.port->FillRect(CGRectMake(10, 30, 20, 20));  // device rows 10 to 30
    EXPECT_EQ(c.at(20, 20), qRgb(255, 0, 0));      // the shape stays on top
    EXPECT_EQ(qAlpha(c.at(5, 5)), 0);
    // The shadow is offset 10 right and 10 down, covering device columns and rows 20 to 40. Pixel
    // (35, 35) lies in the shadow but not in the shape, and (41, 35) lies just past it.
    const QRgb inside = c.at(35, 35);       // in the offset copy of the square, beside the shape
    const int edge = qAlpha(c.at(41, 35));  // just past the shadow's right edge
    switch (kind) {
      case Hard:
        EXPECT_EQ(inside, qRgb(0, 0, 255));
        EXPECT_EQ(edge, 0);
        break;
      case Soft:
        // A blurred shadow stays mostly covered and blue inside, with no red. It also spills past
        // the edge, but more faintly.
        EXPECT_GT(qAlpha(inside), 150);
        EXPECT_EQ(qRed(inside), 0);
        EXPECT_GT(edge, 0);
        EXPECT_LT(edge, qAlpha(inside));
        break;
      case None:
        EXPECT_EQ(qAlpha(inside), 0);
        EXPECT_EQ(edge, 0);
        break;
    }
  }
  Canvas c;
  c.port->SaveGState();
  // Offset (5, 5) would place a shadow over device (12, 27), outside the square drawn afterwards.
  c.port->SetShadow(CGSizeMake(5, 5), 0);
  c.port->RestoreGState();
  c.port->FillRect(CGRectMake(0, 0, 10, 10));
  EXPECT_EQ(qAlpha(c.at(12, 27)), 0);  // the shadow went with its state
}

TEST(ContextMembers, ClipToMaskLetsThroughWhatTheMaskShows) {
  // A grey mask whose left half is white (shows) and right half black (hides).
  auto grey = rt::New<CGBitmapContext>(8, 8, CGColorSpace::GenericGray(), 0, 8, 0);
  grey->SetFillColor(rt::Color(0xFFFFFF), 1);
  grey->FillRect(CGRectMake(0, 0, 4, 8));
  auto mask = grey->CopyImage();
  ASSERT_TRUE(mask && !mask->IsNULL());
  Canvas c;
  c.port->SetFillColor(rt::Color(0x00FF00), 1);
  c.port->SaveGState();
  // The 8-pixel mask is stretched over 20 user units, so its white half covers user x 0 to 10.
  c.port->ClipToMask(CGRectMake(0, 0, 20, 20), mask);  // device rows 20 to 40
  c.port->FillRect(CGRectMake(0, 0, 40, 40));
  c.port->RestoreGState();
  EXPECT_EQ(c.at(5, 30), qRgb(0, 255, 0));     // under the mask's white
  EXPECT_EQ(qAlpha(c.at(15, 30)), 0);          // under its black
  EXPECT_EQ(qAlpha(c.at(30, 10)), 0);          // outside its rectangle
  c.port->FillRect(CGRectMake(0, 0, 40, 40));  // the mask went with its state
  EXPECT_EQ(c.at(15, 30), qRgb(0, 255, 0));
}

TEST(ContextMembers, ReplacePathWithStrokedPathGivesTheStrokesOutline) {
  Canvas c;
  c.port->SetLineWidth(6);
  c.port->MoveToPoint(10, 20);
  c.port->AddLineToPoint(30, 20);
  c.port->ReplacePathWithStrokedPath();
  // A 6-wide stroke along y 20 from x 10 to 30, with the default butt caps, outlines x 10 to 30
  // and y 17 to 23.
  const CGRect box = c.port->PathBoundingBox();
  EXPECT_NEAR(box.origin.x, 10, 0.01);
  EXPECT_NEAR(box.origin.y, 17, 0.01);
  EXPECT_NEAR(box.size.width, 20, 0.01);
  EXPECT_NEAR(box.size.height, 6, 0.01);
  // User y 22 lies inside the outline and y 24 lies past its edge at 23.
  EXPECT_TRUE(c.port->PathContainsPoint(CGPointMake(20, 22), 0));
  EXPECT_FALSE(c.port->PathContainsPoint(CGPointMake(20, 24), 0));
  c.port->SetFillColor(rt::Color(0x000000), 1);
  c.port->FillPath();
  EXPECT_EQ(qAlpha(c.at(20, 18)), 255);  // user y 22
  EXPECT_EQ(qAlpha(c.at(20, 15)), 0);    // user y 25
}

TEST(ContextMembers, SmoothedTextHasColouredStripesAndTheIntentIsKept) {
  auto font = CGFont::Create(ATSForFonts::ATSFont::FindFromName("DejaVu Sans"));
  ASSERT_TRUE(font);
  // Without smoothing, edges are pure grey. With it, pixels at the edges get unequal red, green
  // and blue.
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    Canvas c(60);
    c.port->SetFillColor(rt::Color(0xFFFFFF), 1);
    c.port->FillRect(CGRectMake(0, 0, 60, 60));
    c.port->SetFillColor(rt::Color(0x000000), 1);
    c.port->SetFont(font);
    c.port->SetFontSize(20);
    c.port->SetShouldSmoothFonts(smooth);
    c.port->TranslateCTM(4, 20);
    c.port->ShowText("Wave");
    int inked = 0, coloured = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const QRgb p = c.at(x, y);
        inked += qRed(p) < 128;
        // A pixel counts as coloured when its three channels are not all equal.
        coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
      }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(coloured > 0, smooth);
  }
  Canvas c;
  // The native context is taken from the port so the intent can be read without going through the
  // wrapper.
  auto* context = static_cast<os::cg::CGContextRef>(const_cast<void*>(c.port->Reference()));
  // Intent 3 is saved, 1 is set inside the save, and RestoreGState must bring 3 back on the native
  // context itself.
  c.port->SetRenderingIntent(3);
  c.port->SaveGState();
  c.port->SetRenderingIntent(1);
  EXPECT_EQ(os::cg::CGContextGetRenderingIntent(context), 1);
  c.port->RestoreGState();
  EXPECT_EQ(os::cg::CGContextGetRenderingIntent(context), 3);
}

}  // namespace
