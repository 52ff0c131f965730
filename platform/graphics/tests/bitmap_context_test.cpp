#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/tests/support/LookupLog.h"
#include "runtime/graphics/Picture.h"

using namespace CoreGraphics;

namespace {

TEST(BitmapContext, GreyMaskContextOwnsOneBytePerPixel) {
  auto bitmap = rt::New<CGBitmapContext>(100, 50, CGColorSpace::GenericGray(), 32, 8, 0);
  ASSERT_FALSE(bitmap->IsNULL());
  ASSERT_TRUE(bitmap->Data());
  EXPECT_EQ(bitmap->Data()->Size(), 5000);
  EXPECT_EQ(bitmap->BitsPerComponent(), 8);
  EXPECT_EQ(bitmap->BitsPerPixel(), 8);
  EXPECT_EQ(bitmap->BytesPerRow(), 100);
  EXPECT_EQ(bitmap->Width(), 100);
  EXPECT_EQ(bitmap->Height(), 50);
  EXPECT_EQ(bitmap->AlphaInfo(), 0);
  EXPECT_FALSE(bitmap->ColorSpace()->IsNULL());
}

TEST(BitmapContext, RefusedFormatsHoldNilAndAnswerZero) {
  // 32 bits a component is computed as the Part says (40 bytes a row) and refused by the system.
  auto rgb = rt::New<CGBitmapContext>(10, 10, nullptr, 0, 32, 0);
  ASSERT_TRUE(rgb->Data());
  EXPECT_EQ(rgb->Data()->Size(), 400);
  EXPECT_TRUE(rgb->IsNULL());
  EXPECT_EQ(rgb->Width(), 0);
  EXPECT_EQ(rgb->BytesPerRow(), 0);
  EXPECT_EQ(rgb->BitmapInfo(), 0);
  EXPECT_FALSE(rgb->ColorSpace());
  EXPECT_FALSE(rgb->CopyImage());
  auto narrow = rt::New<CGBitmapContext>(7, 3, CGColorSpace::GenericGray(), 0, 1, 0);
  EXPECT_EQ(narrow->Data()->Size(), 0);
  EXPECT_TRUE(narrow->IsNULL());
}

struct Size {
  std::int32_t width, height, bits;
};
class OutsideSizes : public ::testing::TestWithParam<Size> {};

// Sizes whose row or buffer does not fit 32 bits, or that are negative, allocate nothing and
// never reach the system with a buffer shorter than it would draw into.
TEST_P(OutsideSizes, AreRefusedWithoutMemory) {
  const Size s = GetParam();
  LookupLog log;
  auto bitmap =
      rt::New<CGBitmapContext>(s.width, s.height, CGColorSpace::GenericGray(), 0, s.bits, 0);
  EXPECT_TRUE(bitmap->IsNULL());
  EXPECT_FALSE(bitmap->Data());
  for (const auto& name : log.names) EXPECT_NE(name, "CGBitmapContextCreate");
}

INSTANTIATE_TEST_SUITE_P(Bitmap, OutsideSizes,
                         ::testing::Values(Size{70000, 70000, 8}, Size{0x7FFFFFFF, 1, 8},
                                           Size{1 << 28, 1, 32}, Size{-1, 10, 8}, Size{10, -1, 8},
                                           Size{10, 10, -8}));

TEST(BitmapContext, DrawnPixelsCopyIntoAnImageAndAMask) {
  auto bitmap = rt::New<CGBitmapContext>(8, 4, CGColorSpace::GenericGray(), 0, 8, 0);
  bitmap->SetFillColor(rt::Color(0xFFFFFF), 1);
  bitmap->FillRect(CGRectMake(0, 0, 4, 4));  // the left half white
  auto image = bitmap->CopyImage();
  ASSERT_TRUE(image && !image->IsNULL());
  EXPECT_EQ(image->Width(), 8);
  EXPECT_EQ(image->Height(), 4);
  auto mask = image->CreateMask();
  ASSERT_TRUE(mask && !mask->IsNULL());
  EXPECT_TRUE(mask->IsMask());
  EXPECT_EQ(mask->Width(), 8);
  EXPECT_EQ(mask->BytesPerRow(), 8);
  EXPECT_EQ(bitmap->Data()->Byte(1), 255);
  EXPECT_EQ(bitmap->Data()->Byte(6), 0);
}

// What a caller reads from a grey context's memory is what was drawn, with no flush between.
TEST(BitmapContext, GreyMemoryHoldsWhatWasDrawnAtOnce) {
  auto bitmap = rt::New<CGBitmapContext>(8, 4, CGColorSpace::GenericGray(), 0, 8, 0);
  const rt::Ref<rt::MemoryBlock> data = bitmap->Data();
  bitmap->SetFillColor(rt::Color(0xFFFFFF), 1);
  bitmap->FillRect(CGRectMake(0, 0, 8, 4));
  EXPECT_EQ(data->Byte(5), 255);
  bitmap->Clear(CGRectMake(0, 0, 4, 4));  // the left half back to nothing: black
  EXPECT_EQ(data->Byte(1), 0);
  EXPECT_EQ(data->Byte(5), 255);
  bitmap->SetFillColor(rt::Color(0x808080), 1);
  bitmap->FillEllipseInRect(CGRectMake(0, 0, 8, 4));
  EXPECT_NEAR(data->Byte(8 + 4), 128, 1);
}

constexpr auto kNativeARGB = static_cast<std::int32_t>(os::cg::kCGBitmapNativeARGB);

// Another wrapper of a bitmap context's reference draws into pixels that are still there after
// the bitmap context's own wrapper has gone.
TEST(BitmapContext, AContextOfItsReferenceKeepsThePixelsAlive) {
  rt::Ref<CGContext> other;
  {
    auto bitmap = rt::New<CGBitmapContext>(8, 4, CGColorSpace::GenericGray(), 0, 8, 0);
    ASSERT_FALSE(bitmap->IsNULL());
    other = rt::New<CGContext>(bitmap->Reference(), false);
  }
  other->SetFillColor(rt::Color(0xFFFFFF), 1);
  other->FillRect(CGRectMake(0, 0, 8, 4));
  auto* data = static_cast<const std::uint8_t*>(
      os::cg::CGBitmapContextGetData(Ref<os::cg::CGContext>(other.get())));
  ASSERT_TRUE(data);
  EXPECT_EQ(data[31], 255);
}

// A bitmap over the program's pixel budget is refused before any memory is taken, so nothing
// made from it (an image, a picture) can exceed the budget either.
TEST(BitmapContext, ASizeOverThePixelBudgetIsRefusedAtOnce) {
  LookupLog log;
  for (const Size s : {Size{16384, 16384, 8}, Size{32767, 32767, 8}, Size{8193, 8193, 32}}) {
    SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
    auto space = s.bits == 8 ? CGColorSpace::GenericGray() : rt::Ref<CGColorSpace>();
    auto bitmap = rt::New<CGBitmapContext>(s.width, s.height, space, 0, s.bits,
                                           s.bits == 8 ? 0 : kNativeARGB);
    EXPECT_TRUE(bitmap->IsNULL());
    EXPECT_FALSE(bitmap->Data());
    EXPECT_FALSE(bitmap->CopyImage());
  }
  for (const auto& name : log.names) EXPECT_NE(name, "CGBitmapContextCreate");
}

TEST(Image, ConstructorsFromNilAndCopies) {
  auto nilImage = rt::New<CGImage>(nullptr, false);
  EXPECT_FALSE(nilImage->CreateMask());
  EXPECT_TRUE(rt::New<CGImage>(nilImage, rt::Ref<CGColorSpace>())->IsNULL());
  EXPECT_TRUE(rt::New<CGImage>(rt::Ref<CGImage>(), rt::Ref<CGImage>())->IsNULL());

  auto bitmap = rt::New<CGBitmapContext>(4, 4, CGColorSpace::GenericGray(), 0, 8, 0);
  auto image = bitmap->CopyImage();
  auto copy = rt::New<CGImage>(image, rt::Ref<CGImage>());  // no mask: a plain copy
  EXPECT_FALSE(copy->IsNULL());
  EXPECT_NE(copy->Reference(), image->Reference());
  EXPECT_FALSE(rt::New<CGImage>(image, rt::Ref<CGColorSpace>())->IsNULL());
  EXPECT_FALSE(rt::New<CGImage>(image, rt::Ref<CGColor>(), rt::Ref<CGColor>())->IsNULL());
}

// A 2 x 2 RGB image, opaque grey: every pixel is compared with the masking ranges.
rt::Ref<CGImage> rgbImage() {
  auto* space = os::cg::CGColorSpaceCreateDeviceRGB();
  auto* context =
      os::cg::CGBitmapContextCreate(nullptr, 2, 2, 8, 0, space, os::cg::kCGBitmapNativeARGB);
  space->release();
  os::cg::CGContextSetRGBFillColor(context, 0.5, 0.5, 0.5, 1);
  os::cg::CGContextFillRect(context, {{0, 0}, {2, 2}});
  auto image = rt::New<CGImage>(os::cg::CGBitmapContextCreateImage(context), true);
  context->release();
  return image;
}

// What the system was given: four (low, high) pairs of singles.
std::vector<float> gRanges;
os::cg::CGImageRef recordRanges(os::cg::CGImageRef image, const os::cg::CGFloat* ranges) {
  gRanges.assign(ranges, ranges + 8);
  return os::cg::CGImageCreateCopy(image);
}

TEST(Image, MaskingColoursPassLowAndHighPairs) {
  auto image = rgbImage();
  ASSERT_EQ(image->Width(), 2);  // the framework is loaded before its function is replaced
  auto colour = [](std::initializer_list<double> values) {
    return rt::New<CGColor>(CGColorSpace::GenericRGB(), rt::New<rt::Array<double>>(values));
  };
  os::FrameworkRegistry::addFunction(
      "Carbon.framework", "CGImageCreateWithMaskingColors",
      reinterpret_cast<os::FrameworkRegistry::Function>(&recordRanges));
  auto masked = rt::New<CGImage>(image, colour({0.1, 0.2, 0.3, 1}), colour({0.4, 0.5, 0.6, 1}));
  os::FrameworkRegistry::addFunction(
      "Carbon.framework", "CGImageCreateWithMaskingColors",
      reinterpret_cast<os::FrameworkRegistry::Function>(&os::cg::CGImageCreateWithMaskingColors));
  EXPECT_FALSE(masked->IsNULL());
  EXPECT_EQ(gRanges, (std::vector<float>{0.1f, 0.4f, 0.2f, 0.5f, 0.3f, 0.6f, 1, 1}));
}

TEST(Image, MaskingColoursOfDifferentCountsHoldNil) {
  auto bitmap = rt::New<CGBitmapContext>(4, 4, CGColorSpace::GenericGray(), 0, 8, 0);
  auto image = bitmap->CopyImage();
  auto grey = rt::New<CGColor>(CGColorSpace::GenericGray(),
                               rt::New<rt::Array<double>>(std::initializer_list<double>{0, 1}));
  auto rgb =
      rt::New<CGColor>(CGColorSpace::GenericRGB(),
                       rt::New<rt::Array<double>>(std::initializer_list<double>{0.1, 0.2, 0.3, 1}));
  EXPECT_TRUE(rt::New<CGImage>(image, grey, rgb)->IsNULL());
  EXPECT_FALSE(rt::New<CGImage>(image, grey, grey)->IsNULL());
  // An RGB image needs three pairs: grey colours (grey and alpha) are too few.
  auto colourImage = rgbImage();
  auto greys = [](double value) {
    return rt::New<CGColor>(
        CGColorSpace::GenericGray(),
        rt::New<rt::Array<double>>(std::initializer_list<double>{value, value}));
  };
  EXPECT_TRUE(rt::New<CGImage>(colourImage, greys(0), greys(1))->IsNULL());
  EXPECT_FALSE(rt::New<CGImage>(colourImage, rgb, rgb)->IsNULL());
}

TEST(Image, IconVariantsOfEachKind) {
  auto bitmap = rt::New<CGBitmapContext>(4, 4, CGColorSpace::GenericGray(), 0, 8, 0);
  bitmap->SetFillColor(rt::Color(0xFFFFFF), 1);
  bitmap->FillRect(CGRectMake(0, 0, 4, 4));
  auto image = bitmap->CopyImage();
  ASSERT_TRUE(image && !image->IsNULL());
  struct Case {
    const char* name;
    rt::Ref<CGImage> (CGImage::*variant)();
    int alpha, grey;  // of a white pixel, unpremultiplied
  };
  const Case cases[] = {{"none", &CGImage::TransformNone, 255, 255},
                        {"disabled", &CGImage::TransformDisabled, 128, 255},
                        {"selected", &CGImage::TransformSelected, 255, 160}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto variant = (image.get()->*k.variant)();
    ASSERT_TRUE(variant && !variant->IsNULL());
    EXPECT_EQ(variant->Width(), 4);
    const QColor pixel = variant->MakePicture()->pixels().pixelColor(1, 1);
    EXPECT_NEAR(pixel.alpha(), k.alpha, 2);
    EXPECT_NEAR(pixel.red(), k.grey, 2);
    auto nilImage = rt::New<CGImage>(nullptr, false);
    EXPECT_FALSE((nilImage.get()->*k.variant)());  // the system refuses nil: no image
  }
}

}  // namespace
