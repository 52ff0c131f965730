/*
 * Tests the graphics wrappers over the system drawing layer. CGFunction keeps its domain and range
 * as whole pairs and passes its info block's address to the routine. A shading given nil holds
 * nothing, and a drawn shading still reaches its info after every wrapper has gone. Gradients come
 * out alike under any CTM scale, and CGPattern narrows its steps to float. lastInfo records the
 * info pointer of the latest callback, so a test reads it only after calling evaluate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGFunction.h"
#include "platform/graphics/CGPattern.h"
#include "platform/graphics/CGShading.h"

using namespace CoreGraphics;

namespace {

// Builds a counted array of doubles from a brace list, so domains and ranges can be written
// inline.
rt::Ref<rt::Array<double>> values(std::initializer_list<double> list) {
  return rt::New<rt::Array<double>>(list);
}

// The evaluation routine: the grey level and alpha stored in the info block, and the info
// pointer it was called with.
void* lastInfo = nullptr;
// Writes two outputs, grey then alpha, so each function using it needs a range of two pairs and an
// info pointer to at least two floats.
void evaluate(void* info, const os::cg::CGFloat*, os::cg::CGFloat* out) {
  lastInfo = info;
  const auto* stored = static_cast<const float*>(info);
  out[0] = stored[0];
  out[1] = stored[1];
}

// Eight bytes holding two floats, read back by evaluate as stored[0] and stored[1]: grey at offset
// 0 and alpha 1 at offset 4.
rt::Ref<rt::MemoryBlock> infoBlock(float grey) {
  auto block = rt::New<rt::MemoryBlock>(8);
  block->setSingleValue(0, grey);
  block->setSingleValue(4, 1);
  return block;
}

const CGFunctionCallbacks kCallbacks{0, &evaluate, nullptr};

TEST(Function, DimensionsCountWholePairs) {
  auto f = rt::New<CGFunction>(infoBlock(1), values({0, 1, 0.5}), values({0, 1, 0, 1, 0, 1}),
                               kCallbacks);
  ASSERT_FALSE(f->IsNULL());
  auto* function = static_cast<os::cg::CGFunction*>(const_cast<void*>(f->Reference()));
  // The three domain values make one whole pair, so the trailing 0.5 is dropped and two entries
  // remain; the six range values give three pairs.
  EXPECT_EQ(function->domain().size(), 2u);
  EXPECT_EQ(function->rangeDimension(), 3u);
  EXPECT_FLOAT_EQ(function->domain()[1], 1.0f);
}

TEST(Function, NilOrEmptyValuesRaiseBeforeAnythingIsMade) {
  // A nil array and an empty one are each tried first as the domain and then as the range.
  for (auto domain : {rt::Ref<rt::Array<double>>(), rt::New<rt::Array<double>>()}) {
    EXPECT_THROW(rt::New<CGFunction>(nullptr, domain, values({0, 1}), kCallbacks),
                 rt::NilObjectException);
    EXPECT_THROW(rt::New<CGFunction>(nullptr, values({0, 1}), domain, kCallbacks),
                 rt::NilObjectException);
  }
}

// The info pointer reaches the routine whole, at any address, and a nil block gives none.
TEST(Function, TheInfoPointerIsTheBlocksFullAddress) {
  auto block = infoBlock(0.5f);
  auto f = rt::New<CGFunction>(block, values({0, 1}), values({0, 1, 0, 1}), kCallbacks);
  auto* function = static_cast<os::cg::CGFunction*>(const_cast<void*>(f->Reference()));
  // evaluate stores info in lastInfo; comparing the two as integers means every bit of the pointer
  // must match.
  function->evaluate(0.5f);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lastInfo),
            reinterpret_cast<std::uintptr_t>(block->data()));
  // A captureless lambda converts to the routine pointer. lastInfo still holds the block's address
  // from the call above, so reading nullptr afterwards shows that this call set it.
  auto none = rt::New<CGFunction>(nullptr, values({0, 1}), values({0, 1, 0, 1}),
                                  CGFunctionCallbacks{0,
                                                      [](void* info, const float*, float* out) {
                                                        lastInfo = info;
                                                        out[0] = out[1] = 0;
                                                      },
                                                      nullptr});
  static_cast<os::cg::CGFunction*>(const_cast<void*>(none->Reference()))->evaluate(0);
  EXPECT_EQ(lastInfo, nullptr);
}

TEST(Shading, NilSpaceOrFunctionHoldsNilAndNoFunction) {
  auto f = rt::New<CGFunction>(infoBlock(1), values({0, 1}), values({0, 1, 0, 1}), kCallbacks);
  // Taken before the failed shadings are made, so an equal count afterwards shows that a nil
  // shading kept no reference to f.
  const std::int32_t before = f->RefCount();
  auto a = rt::New<CGShading>(nullptr, CGPointMake(0, 0), CGPointMake(1, 0), f, true, true);
  auto b =
      rt::New<CGShading>(CGColorSpace::GenericGray(), CGPointMake(0, 0), 0.1, CGPointMake(1, 0),
                         0.2, rt::New<CGFunction>(nullptr, false), true, true);
  EXPECT_TRUE(a->IsNULL());
  EXPECT_TRUE(b->IsNULL());
  EXPECT_EQ(f->RefCount(), before);
}

// The caller drops the block, the function and the shading wrapper; the system shading, still
// held, draws and calls back with an info block that is still there.
TEST(Shading, InfoOutlivesEveryWrapper) {
  os::cg::CGShadingRef held = nullptr;
  {
    auto function =
        rt::New<CGFunction>(infoBlock(1), values({0, 1}), values({0, 1, 0, 1}), kCallbacks);
    auto shading = rt::New<CGShading>(CGColorSpace::GenericGray(), CGPointMake(0, 0),
                                      CGPointMake(8, 0), function, true, true);
    ASSERT_FALSE(shading->IsNULL());
    held = static_cast<os::cg::CGShadingRef>(const_cast<void*>(shading->Reference()));
    // This retain, taken before the wrappers leave scope, keeps the system shading alive; the
    // release below balances it.
    held->retain();
  }
  auto bitmap = rt::New<CGBitmapContext>(8, 8, CGColorSpace::GenericGray(), 0, 8, 0);
  os::cg::CGContextDrawShading(
      static_cast<os::cg::CGContextRef>(const_cast<void*>(bitmap->Reference())), held);
  held->release();
  // With one byte a pixel and eight a row, offset 4 * 8 + 4 is row 4, column 4. Grey 1 from the
  // info block gives 255.
  EXPECT_EQ(bitmap->Data()->Byte(4 * 8 + 4), 255);
}

TEST(Shading, DrawnThroughTheContextWhileTheShadingLives) {
  // A radius growing from 0 to 20 at the origin covers the whole 8 x 8 bitmap, so byte 0 takes
  // grey 1.
  auto shading = rt::New<CGShading>(
      CGColorSpace::GenericGray(), CGPointMake(0, 0), 0, CGPointMake(0, 0), 20,
      rt::New<CGFunction>(infoBlock(1), values({0, 1}), values({0, 1, 0, 1}), kCallbacks), true,
      true);
  auto bitmap = rt::New<CGBitmapContext>(8, 8, CGColorSpace::GenericGray(), 0, 8, 0);
  bitmap->DrawShading(shading);
  EXPECT_EQ(bitmap->Data()->Byte(0), 255);
}

// Grey follows the input from 0 to 1 at full alpha, so a pixel's grey tells where along the blend
// it fell.
void ramp(void*, const os::cg::CGFloat* in, os::cg::CGFloat* out) {
  out[0] = in[0];
  out[1] = 1;
}

// A blend from black to white across 100 pixels, axial or radial, drawn under a CTM that
// scales by each factor with its geometry divided by as much: the same greys come out.
TEST(Shading, LaysOutAlikeUnderAnyScale) {
  auto function = rt::New<CGFunction>(nullptr, values({0, 1}), values({0, 1, 0, 1}),
                                      CGFunctionCallbacks{0, &ramp, nullptr});
  for (const bool radial : {false, true}) {
    for (const double scale : {1.0, 2e-5, 1e-9, 1e4}) {
      SCOPED_TRACE(::testing::Message() << (radial ? "radial " : "axial ") << scale);
      // Divides geometry by the scale, so that once the CTM multiplies it back the blend spans 100
      // device pixels; at 1e-9 the end lies at 1e11 user units.
      const auto at = [&](double v) { return static_cast<float>(v / scale); };
      auto shading = radial ? rt::New<CGShading>(CGColorSpace::GenericGray(), CGPointMake(0, 0), 0,
                                                 CGPointMake(0, 0), at(100), function, true, true)
                            : rt::New<CGShading>(CGColorSpace::GenericGray(), CGPointMake(0, 0),
                                                 CGPointMake(at(100), 0), function, true, true);
      auto bitmap = rt::New<CGBitmapContext>(100, 1, CGColorSpace::GenericGray(), 0, 8, 0);
      bitmap->ScaleCTM(scale, scale);
      bitmap->DrawShading(shading);
      for (const int x : {10, 50, 90})
        EXPECT_NEAR(bitmap->Data()->Byte(x), (x + 0.5) * 255 / 100, 3) << x;
    }
  }
}

// Draws nothing; only its address is checked.
void drawTile(void*, os::cg::CGContext*) {}

TEST(Pattern, StepsAreNarrowedAndCallbacksPassedByAddress) {
  auto pattern = rt::New<CGPattern>(nullptr, CGRectMake(0, 0, 4, 4), CGAffineTransformIdentity(),
                                    0.1, 4, 1, true, CGPatternCallbacks{0, &drawTile, nullptr});
  ASSERT_FALSE(pattern->IsNULL());
  auto* p = static_cast<os::cg::CGPattern*>(const_cast<void*>(pattern->Reference()));
  // The 0.1 passed as a double comes back equal to 0.1f.
  EXPECT_EQ(p->xStep(), 0.1f);
  EXPECT_EQ(p->callbacks().drawPattern, &drawTile);
  // A zero in the same argument position makes the pattern hold nil.
  EXPECT_TRUE(rt::New<CGPattern>(nullptr, CGRectMake(0, 0, 4, 4), CGAffineTransformIdentity(), 0, 4,
                                 1, true, CGPatternCallbacks{0, &drawTile, nullptr})
                  ->IsNULL());
}

}  // namespace
