#include <gtest/gtest.h>

#include "windows/PictureViewGeometry.h"

namespace {

using namespace PictureViewGeometry;

TEST(PictureViewGeometry, ScrollRanges) {
  struct Case {
    Size picture, canvas;
    int hMax, hPage, hLine, vMax;
  } cases[] = {
      {{100, 80}, {290, 289}, 0, 0, 10, 0},         // smaller: nothing to scroll
      {{290, 289}, {290, 289}, 0, 0, 10, 0},        // exactly as wide
      {{320, 289}, {290, 289}, 30, 30, 10, 0},      // 30 wider
      {{5700, 289}, {700, 289}, 5000, 700, 10, 0},  // far wider: page is the canvas
      {{3500, 2000}, {1500, 900}, 2000, 1500, 15, 1100},
  };
  for (const auto& c : cases) {
    const ScrollRanges r = Measure(c.picture, c.canvas);
    EXPECT_EQ(r.horizontalMaximum, c.hMax);
    EXPECT_EQ(r.horizontalPage, c.hPage);
    EXPECT_EQ(r.horizontalLine, c.hLine);
    EXPECT_EQ(r.verticalMaximum, c.vMax);
  }
}

TEST(PictureViewGeometry, PlacementCentresOnlyWhereSmaller) {
  EXPECT_EQ(Placement({100, 50}, {301, 300}).x, 100);
  EXPECT_EQ(Placement({100, 50}, {301, 300}).y, 125);
  EXPECT_EQ(Placement({400, 50}, {300, 300}).x, 0);
  EXPECT_EQ(Placement({400, 500}, {300, 300}).y, 0);
}

TEST(PictureViewGeometry, WindowSizeForNewPicture) {
  // A small picture gives the window's minimum, not picture + room.
  auto s = WindowSizeFor({300, 200}, {1920, 1050}, {40, 60}, {560, 300});
  EXPECT_EQ(s.width, 560);
  EXPECT_EQ(s.height, 300);
  s = WindowSizeFor({800, 600}, {1920, 1050}, {40, 60}, {560, 300});
  EXPECT_EQ(s.width, 812);
  EXPECT_EQ(s.height, 633);
  // Larger than the screen: the available area from the window's corner.
  s = WindowSizeFor({5000, 4000}, {1920, 1050}, {40, 60}, {560, 300});
  EXPECT_EQ(s.width, 1880);
  EXPECT_EQ(s.height, 990);
}

TEST(PictureViewGeometry, ZoomScales) {
  const double expected[] = {0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ScaleFor(i, 3.0, {}, std::nullopt), expected[i]);
  EXPECT_FALSE(ScaleFor(8, 1.0, {300, 300}, Size{100, 100}));
  EXPECT_FALSE(ScaleFor(kFitWidth, 1.0, {300, 300}, std::nullopt));
  EXPECT_FALSE(ScaleFor(kScaleToFit, 1.0, {300, 300}, Size{0, 100}));
  // A 600 x 200 picture at real size on a 300 x 50 canvas: about half, and never a pixel over
  // whichever way the shown sides were rounded.
  const double width = *ScaleFor(kFitWidth, 1.0, {300, 50}, Size{600, 200});
  EXPECT_NEAR(width, 0.5, 0.002);
  EXPECT_LE(600.5 * width, 300.5);
  const double whole = *ScaleFor(kScaleToFit, 1.0, {300, 50}, Size{600, 200});
  EXPECT_NEAR(whole, 0.25, 0.005);
  EXPECT_LE(200.5 * whole, 50.5);
  // From 200 %, the same design is shown at 1200 x 400: a fit still fills the canvas.
  EXPECT_NEAR(*ScaleFor(kFitWidth, 2.0, {300, 50}, Size{1200, 400}), 0.5, 0.002);
  // A quarter-size picture rounded up by half a pixel still fits.
  const double fromSmall = *ScaleFor(kFitWidth, 0.25, {300, 50}, Size{75, 25});
  EXPECT_LE(75.5 / 0.25 * fromSmall, 300.5);
}

}  // namespace
