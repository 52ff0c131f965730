/*
 * Tests SliderKnob without a widget, set up like the tile-size slider: range 64 to 800, value 176,
 * live reports, a 142-pixel track and a 13-pixel knob, giving 129 pixels of travel. The fixture
 * collects reported values and counts redraw requests; open() calls initialize, which must come
 * before any move. The tests cover opening, when the value follows the knob, dragging and release,
 * the cancel margin, the wheel, the end pictures and a range changed between moves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/SliderKnob.h"

namespace {

constexpr int kWidth = 142, kHeight = 14, kKnob = 13, kTravel = kWidth - kKnob;

// The tile-size slider as the container sets it up, with what it reports.
class SliderKnobTest : public testing::Test {
 protected:
  SliderKnobTest() {
    knob.minimum = 64;
    knob.maximum = 800;
    knob.value = 176;
    knob.liveScroll = true;
    knob.valueChanged.attach([this](float v) { reported.push_back(v); });
    knob.redrawRequested.attach([this] { ++redraws; });
  }
  void open() { knob.initialize(kWidth, kHeight, kKnob); }

  SliderKnob knob;
  std::vector<float> reported;
  int redraws = 0;
};

TEST_F(SliderKnobTest, OpensAtTheValueWithoutReporting) {
  open();
  // 112 * 129 / 736, about 19.63, with nothing reported because the knob matches the value.
  EXPECT_FLOAT_EQ(knob.knobX(), 112.0f * kTravel / 736);
  EXPECT_TRUE(reported.empty());
  EXPECT_FALSE(knob.pressed());
}

TEST_F(SliderKnobTest, AValueAboveTheMaximumGoesToTheRightEndAndIsReported) {
  knob.value = 900;
  open();
  // initialize holds 900 to 800, puts the knob at 129 and leaves valueKnobX_ empty, so
  // doValueChange reports 800.
  EXPECT_EQ(knob.knobX(), float(kTravel));
  EXPECT_EQ(reported, std::vector<float>{800});
}

TEST_F(SliderKnobTest, AValueBelowTheMinimumStaysAndSitsLeftOfTheTrack) {
  knob.value = 10;
  open();
  EXPECT_EQ(knob.value, 10.0f);
  // Only a value above the range is corrected; 10 maps to a negative x.
  EXPECT_LT(knob.knobX(), 0.0f);
}

// The grid's resize lowers the maximum under the knob; a click on the knob, a vertical wheel
// notch leaves the tile size alone; the first step of the knob maps onto the new range.
TEST_F(SliderKnobTest, NothingButAMovedKnobChangesTheValue) {
  open();
  // The maximum drops to 298 while the knob stands still: the release and the zero wheel step find
  // valueKnobX_ equal to the knob, so 176 stays, and the one-pixel step maps onto a span of 234.
  knob.maximum = 298;
  knob.press();
  EXPECT_TRUE(knob.pressed());
  EXPECT_EQ(redraws, 0);  // the pressed look waits for the next redraw
  knob.releaseAt(70, 7);
  EXPECT_FALSE(knob.pressed());
  knob.wheelBy(50, 7, 0);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(knob.value, 176.0f);
  knob.wheelBy(50, 7, 1);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(knob.value, knob.knobX() * 234 / kTravel + 64, 1e-3);
}

TEST_F(SliderKnobTest, ThePressLeavesTheKnobAndTheFirstDragCentresIt) {
  open();
  const float start = knob.knobX();
  knob.press();
  EXPECT_EQ(knob.knobX(), start);
  knob.dragTo(100, 7);
  // 100 - 13 / 2 = 93.5.
  EXPECT_FLOAT_EQ(knob.knobX(), 100 - kKnob / 2.0f);
}

TEST_F(SliderKnobTest, DraggingPastTheEndsReportsExactlyMinimumAndMaximum) {
  open();
  knob.press();
  knob.dragTo(-40, 7);
  EXPECT_EQ(knob.knobX(), 0.0f);
  knob.dragTo(400, 7);
  EXPECT_EQ(knob.knobX(), float(kTravel));
  // Clamping to 0 and 129 gives exactly 64 and 800.
  EXPECT_EQ(reported, (std::vector<float>{64, 800}));
}

TEST_F(SliderKnobTest, WithoutLiveScrollTheValueComesOnRelease) {
  knob.liveScroll = false;
  open();
  knob.press();
  knob.dragTo(30, 7);
  knob.dragTo(60, 7);
  EXPECT_TRUE(reported.empty());
  // Without live scroll each drag step only asks for a redraw: two steps, two redraws.
  EXPECT_EQ(redraws, 2);
  knob.releaseAt(60, 7);
  ASSERT_EQ(reported.size(), 1u);
  // The knob stands at 53.5, so the value is 53.5 * 736 / 129 + 64, about 369.2.
  EXPECT_FLOAT_EQ(knob.value, (60 - 6.5f) * 736 / kTravel + 64);
}

struct CancelCase {
  int x, y;
  bool cancels;
};

class SliderCancel : public SliderKnobTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(SliderCancel, FarOutsideTheKnobGoesBackWithoutAReport) {
  knob.allowCancel = true;
  open();
  knob.press();
  const float start = knob.knobX();
  reported.clear();
  redraws = 0;
  const CancelCase c = GetParam();
  knob.dragTo(c.x, c.y);
  if (c.cancels) {
    EXPECT_EQ(knob.knobX(), start);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(redraws, 0);
  } else {
    EXPECT_NE(knob.knobX(), start);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderCancel,
                         testing::Values(CancelCase{-6, 7, true}, CancelCase{-5, 7, false},
                                         CancelCase{kWidth + 6, 7, true}, CancelCase{100, -6, true},
                                         CancelCase{100, kHeight + 6, true},
                                         CancelCase{100, kHeight + 5, false}));

TEST_F(SliderKnobTest, ReleasingFarOutsidePutsTheKnobBack) {
  knob.allowCancel = true;
  open();
  knob.press();
  knob.dragTo(120, 7);
  const float reportedAfterDrag = knob.value;
  // -50 lies beyond the margin, so the knob returns to where the press found it and doValueChange
  // reports the value there, 176 within rounding.
  knob.releaseAt(-50, 7);
  EXPECT_FLOAT_EQ(knob.knobX(), 112.0f * kTravel / 736);
  EXPECT_NE(knob.value, reportedAfterDrag);
  EXPECT_NEAR(reported.back(), 176, 1e-3);
}

TEST_F(SliderKnobTest, TheWheelMovesByItsHorizontalDeltaOnly) {
  open();
  const float start = knob.knobX();
  knob.wheelBy(50, 7, 0);
  EXPECT_EQ(knob.knobX(), start);
  EXPECT_TRUE(reported.empty());
  knob.wheelBy(50, 7, 10);
  EXPECT_FLOAT_EQ(knob.knobX(), start + 10);
  knob.wheelBy(50, 7, -1000);
  // -1000 clamps to 0, which reports exactly 64.
  EXPECT_EQ(knob.knobX(), 0.0f);
  EXPECT_EQ(reported.back(), 64.0f);
}

TEST_F(SliderKnobTest, EndPicturesMoveToTheEndsAndReportOnce) {
  open();
  knob.minimize();
  // The knob is already at 0, so the second call reports nothing.
  knob.minimize();
  knob.maximize();
  EXPECT_EQ(reported, (std::vector<float>{64, 800}));
  EXPECT_FALSE(knob.pressed());
}

TEST_F(SliderKnobTest, ANewMaximumTakesEffectAtTheNextMove) {
  open();
  const float x = knob.knobX();
  // Changing the range moves nothing; only the next move maps the right end onto 400.
  knob.maximum = 400;
  EXPECT_EQ(knob.knobX(), x);
  EXPECT_EQ(knob.value, 176.0f);
  knob.maximize();
  EXPECT_EQ(reported.back(), 400.0f);
}

}  // namespace
