/*
 * Checks that CGBitmapContextCreate and CGImageCreate refuse sizes and row strides that cannot
 * describe their memory. It also checks that a grey bitmap whose rows are not padded keeps its
 * seven-byte rows when copied to an image.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "os/coregraphics/CGContext.h"

using namespace os::cg;

namespace {

TEST(Bounds, BitmapContextRefusesImpossibleSizesAndRows) {
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  struct Case {
    std::size_t width, height, bytesPerRow;
    bool made;
  };
  const std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
  // ARGB takes 4 bytes a pixel, so 10 pixels need 40 bytes. 39 is short, and 42 is longer but not
  // a multiple of 4. A zero width is refused. huge times huge overflows size_t, and 2^20 rows of 4
  // MiB each ask for 4 TiB.
  for (const Case c : {Case{10, 10, 40, true}, Case{10, 10, 39, false}, Case{10, 10, 42, false},
                       Case{0, 10, 40, false}, Case{huge, 2, huge, false},
                       Case{1 << 20, 1 << 20, 4 << 20, false}}) {
    CGContextRef context = CGBitmapContextCreate(nullptr, c.width, c.height, 8, c.bytesPerRow, rgb,
                                                 kCGBitmapNativeARGB);
    EXPECT_EQ(context != nullptr, c.made) << c.width << " x " << c.height << " / " << c.bytesPerRow;
    if (context) context->release();
  }
  rgb->release();
}

TEST(Bounds, ImageRefusesRowsBeyondItsBytes) {
  std::vector<std::uint8_t> bytes(64);
  CGDataProviderRef provider = CGDataProviderCreateWithBytes(bytes.data(), bytes.size());
  CGColorSpaceRef grey = CGColorSpaceCreateDeviceGray();
  struct Case {
    std::size_t width, height, bytesPerRow;
    bool made;
  };
  // The provider holds 64 bytes, which 8 rows of 8 fill exactly. A 9-byte row or a ninth row needs
  // 72 bytes, a 9-pixel row cannot fit in an 8-byte stride, and a height of SIZE_MAX overflows the
  // size product.
  for (const Case c :
       {Case{8, 8, 8, true}, Case{8, 8, 9, false}, Case{8, 9, 8, false}, Case{9, 8, 8, false},
        Case{8, std::numeric_limits<std::size_t>::max(), 8, false}}) {
    CGImageRef image =
        CGImageCreate(c.width, c.height, 8, 8, c.bytesPerRow, grey, 0, provider, nullptr, false, 0);
    EXPECT_EQ(image != nullptr, c.made) << c.width << " x " << c.height << " / " << c.bytesPerRow;
    if (image) image->release();
  }
  grey->release();
  provider->release();
}

TEST(Bounds, GreyBitmapKeepsWhatIsDrawnInItsOwnBytes) {
  CGColorSpaceRef grey = CGColorSpaceCreateWithName("kCGColorSpaceGenericGray");
  // A stride of 7 equals the width, so no row has padding to hide an overrun.
  CGContextRef c = CGBitmapContextCreate(nullptr, 7, 3, 8, 7, grey, 0);
  ASSERT_NE(c, nullptr);
  CGContextSetRGBFillColor(c, 1, 1, 1, 1);
  CGContextFillRect(c, {{0, 0}, {7, 3}});
  CGImageRef image = CGBitmapContextCreateImage(c);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CGImageGetBytesPerRow(image), 7u);
  // Index 20 is the last pixel, row 2 column 6 at 2 * 7 + 6, so the white fill reached the very
  // end of the unpadded buffer.
  EXPECT_EQ(CGImageGetDataProvider(image)->bytes()[20], 255);
  image->release();
  c->release();
  grey->release();
}

}  // namespace
