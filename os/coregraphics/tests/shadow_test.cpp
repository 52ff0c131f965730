// A shadow is blurred over its shape's bounds grown by the blur alone: what it casts is the same
// on a surface of any size, up to the surface's edges.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "os/coregraphics/CGContext.h"

using namespace os::cg;

namespace {

// The pixels of a side x side context after shadowed fills near its bottom left corner and
// across its left edge, rows from the bottom up.
std::vector<std::uint32_t> shadowed(int side) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side * side));
  CGContextRef c = CGContextCreateWithARGB32(pixels.data(), side, side, 4 * side);
  CGContextSetRGBFillColor(c, 0.9, 0.4, 0.1, 1);
  CGContextSetShadow(c, {4, 3}, 6);
  CGContextFillRect(c, {{5, 5}, {3, 3}});
  CGContextSetShadow(c, {-2, 5}, 11);
  CGContextFillRect(c, {{-3, 20}, {6, 1.5}});
  CGContextRotateCTM(c, 0.4);
  CGContextSetShadow(c, {1, -1}, 3);
  CGContextStrokeRect(c, {{18, 2}, {6, 6}});
  c->release();
  return pixels;
}

TEST(Shadow, CastsTheSameOnASurfaceOfAnySize) {
  constexpr int kSmall = 40, kLarge = 700;
  const std::vector<std::uint32_t> small = shadowed(kSmall), large = shadowed(kLarge);
  int differ = 0;
  for (int y = 0; y < kSmall; ++y)
    for (int x = 0; x < kSmall; ++x) {
      // The same point of user space: rows counted from each surface's bottom.
      const std::uint32_t a = small[static_cast<std::size_t>((kSmall - 1 - y) * kSmall + x)];
      const std::uint32_t b = large[static_cast<std::size_t>((kLarge - 1 - y) * kLarge + x)];
      if (a != b && ++differ <= 5) ADD_FAILURE() << x << "," << y << ": " << a << " / " << b;
    }
  EXPECT_EQ(differ, 0);
  // Something was cast where only the first shadow falls.
  EXPECT_NE(small[static_cast<std::size_t>((kSmall - 1 - 10) * kSmall + 11)], 0u);
}

// A shape's shadow alone against the same shadow cast in one fill with a far-off speck, whose
// bounds then take in all the surface between them: near the shape the two are the same, all of
// the blur's reach included.
TEST(Shadow, ReachesAsFarWhateverElseTheFillCovers) {
  constexpr int kSide = 200;
  const auto cast = [](bool speck) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide * kSide));
    CGContextRef c = CGContextCreateWithARGB32(pixels.data(), kSide, kSide, 4 * kSide);
    CGContextSetRGBFillColor(c, 0.2, 0.3, 0.9, 1);
    for (const double blur : {2.0, 6.0, 15.0}) {
      CGContextSetShadow(c, {4, -3}, blur);
      std::vector<CGRect> rects{{{50, 50}, {3, 3}}};
      if (speck) rects.push_back({{195, 195}, {1, 1}});
      CGContextFillRects(c, rects.data(), rects.size());
    }
    c->release();
    return pixels;
  };
  const std::vector<std::uint32_t> alone = cast(false), withSpeck = cast(true);
  int differ = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      const auto i = static_cast<std::size_t>((kSide - 1 - y) * kSide + x);
      if (alone[i] != withSpeck[i] && ++differ <= 5)
        ADD_FAILURE() << x << "," << y << ": " << alone[i] << " / " << withSpeck[i];
    }
  EXPECT_EQ(differ, 0);
}

}  // namespace
