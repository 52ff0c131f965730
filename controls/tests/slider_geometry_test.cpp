/*
 * Tests SliderGeometry's free functions on a 142-pixel track: mapping values in 64 to 800 onto the
 * knob's travel and back, centring the knob under the pointer, clamping it to the travel, the
 * cancel margin around the canvas, and the rectangles of the track's caps and fill.
 */
#include <gtest/gtest.h>

#include "controls/SliderGeometry.h"

namespace {

using namespace SliderGeometry;

constexpr int kWidth = 142;

struct KnobCase {
  float value;
  int knobWidth;
  float knobX;
};

class KnobForValue : public testing::TestWithParam<KnobCase> {};

TEST_P(KnobForValue, MapsTheRangeOntoTheTravel) {
  const KnobCase c = GetParam();
  EXPECT_FLOAT_EQ(knobXForValue(c.value, 64, 800, kWidth, c.knobWidth), c.knobX);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnobForValue,
    testing::Values(KnobCase{176, 13, 112.0f * 129 / 736},  // the opening value
                    KnobCase{64, 13, 0}, KnobCase{800, 13, 129},
                    KnobCase{0, 13, -64.0f * 129 / 736},  // below the range: left of the track
                    KnobCase{432, 12, 65}));

TEST(KnobForValue, AnEmptyRangePutsTheKnobAtTheLeftEnd) {
  // A zero span cannot be divided by, and the knob is put at 0.
  EXPECT_EQ(knobXForValue(100, 100, 100, kWidth, 13), 0.0f);
}

TEST(ValueForKnob, EndsGiveExactlyMinimumAndMaximum) {
  for (int knob : {1, 13, 20, 141}) {
    EXPECT_EQ(valueForKnobX(0, 64, 800, kWidth, knob), 64.0f) << knob;
    // Exact equality: the ends must not drift by float rounding.
    EXPECT_EQ(valueForKnobX(float(kWidth - knob), 64, 800, kWidth, knob), 800.0f) << knob;
  }
}

TEST(ValueForKnob, RoundTripsTheOpeningValue) {
  const float x = knobXForValue(176, 64, 800, kWidth, 13);
  EXPECT_NEAR(valueForKnobX(x, 64, 800, kWidth, 13), 176.0f, 1e-3);
}

TEST(ValueForKnob, NoTravelStandsForTheMinimum) {
  // A knob as wide as the track or wider leaves no travel, and any position means the minimum.
  EXPECT_EQ(valueForKnobX(5, 64, 800, 13, 13), 64.0f);
  EXPECT_EQ(valueForKnobX(5, 64, 800, 10, 13), 64.0f);
}

TEST(KnobPosition, CentresUnderThePointerAndHoldsToTheTravel) {
  // 50 - 13 / 2 = 43.5.
  EXPECT_FLOAT_EQ(knobXUnderPointer(50, 13), 43.5f);
  EXPECT_EQ(clampKnobX(-3, kWidth, 13), 0.0f);
  EXPECT_EQ(clampKnobX(500, kWidth, 13), 129.0f);
  EXPECT_EQ(clampKnobX(42.5f, kWidth, 13), 42.5f);
}

struct CancelCase {
  int x, y;
  bool cancels;
};

class CancelMargin : public testing::TestWithParam<CancelCase> {};

TEST_P(CancelMargin, AllowsFivePixelsBeyondEveryEdge) {
  const CancelCase c = GetParam();
  EXPECT_EQ(isBeyondCancelMargin(c.x, c.y, kWidth, 14), c.cancels) << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelMargin,
                         testing::Values(CancelCase{-5, 7, false}, CancelCase{-6, 7, true},
                                         CancelCase{147, 7, false}, CancelCase{148, 7, true},
                                         CancelCase{50, -5, false}, CancelCase{50, -6, true},
                                         CancelCase{50, 19, false}, CancelCase{50, 20, true}));

TEST(Track, PiecesMeetWithAOnePixelFill) {
  const QSize left(6, 8), fill(1, 8), right(6, 8);
  // An 8-pixel cap on the 14-pixel track is centred at top (14 - 8) / 2 = 3.
  EXPECT_EQ(leftCapRect(left), QRect(0, 3, 6, 8));
  // The fill runs between the caps: 142 - 6 - 6 = 130 pixels from x 6.
  EXPECT_EQ(fillRect(left, fill, right, kWidth), QRect(6, 3, 130, 8));
  EXPECT_EQ(rightCapRect(right, kWidth), QRect(136, 3, 6, 8));
}

TEST(Track, AWiderFillStartsLaterAndRunsUnderTheRightCap) {
  const QSize left(4, 6), fill(3, 6), right(5, 6);
  const QRect f = fillRect(left, fill, right, 100);
  EXPECT_EQ(f.left(), 6);
  EXPECT_EQ(f.width(), 91);
  // The fill's right is 6 + 91 - 1 = 96, past the right cap's left at 100 - 5 = 95.
  EXPECT_GT(f.right(), rightCapRect(right, 100).left());
}

}  // namespace
