/*
 * Pure arithmetic for the slider, taking sizes as arguments and keeping no state of its own.
 */
#include "controls/SliderGeometry.h"

namespace SliderGeometry {

namespace {
constexpr int kTrackTop = 3;
constexpr int kCancelMargin = 5;
}  // namespace

float knobXForValue(float value, float minimum, float maximum, int width, int knobWidth) {
  const float offset = value - minimum;
  const float range = maximum - minimum;
  if (range == 0.0f) return 0.0f;
  // Example: value 5, range 0 to 10, width 114, knob 14: 5 × 100 / 10 = 50.
  return static_cast<float>(static_cast<double>(offset) * (width - knobWidth) / range);
}

float valueForKnobX(float knobX, float minimum, float maximum, int width, int knobWidth) {
  const int travel = width - knobWidth;
  if (travel <= 0) return minimum;
  const float range = maximum - minimum;
  const float scaled = range * knobX;
  // Example, the inverse of knobXForValue: knobX 50, range 10, travel 100: 10 × 50 / 100 + 0 = 5.
  return static_cast<float>(static_cast<double>(scaled) / travel + minimum);
}

float knobXUnderPointer(int x, int knobWidth) {
  // Example: x 60, knob 14: 60 − 7 = 53.
  return static_cast<float>(x - knobWidth / 2.0);
}

float clampKnobX(float knobX, int width, int knobWidth) {
  // Example: width 114, knob 14: −3 becomes 0, 120 becomes 100, 40 stays 40.
  if (knobX < 0.0f) return 0.0f;
  const float end = static_cast<float>(width - knobWidth);
  return knobX > end ? end : knobX;
}

bool isBeyondCancelMargin(int x, int y, int width, int height) {
  // Example: x −5 is still inside the margin, −6 is beyond it.
  return x < -kCancelMargin || x > width + kCancelMargin || y < -kCancelMargin ||
         y > height + kCancelMargin;
}

QRect leftCapRect(QSize leftCap) {
  return QRect(QPoint(0, kTrackTop), leftCap);
}

QRect fillRect(QSize leftCap, QSize fill, QSize rightCap, int width) {
  return QRect(leftCap.width() + fill.width() - 1, kTrackTop,
               width - rightCap.width() - leftCap.width(), fill.height());
}

QRect rightCapRect(QSize rightCap, int width) {
  // Example: width 114, cap 6 wide: x 108, flush with the right edge.
  return QRect(QPoint(width - rightCap.width(), kTrackTop), rightCap);
}

}  // namespace SliderGeometry
