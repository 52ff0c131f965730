#include "controls/SliderKnob.h"

#include "controls/SliderGeometry.h"

void SliderKnob::initialize(int width, int height, int knobWidth) {
  width_ = width;
  height_ = height;
  knobWidth_ = knobWidth;
  pressed_ = false;
  const bool above = maximum < value;
  if (above) value = maximum;
  knobX_ = SliderGeometry::knobXForValue(value, minimum, maximum, width_, knobWidth_);
  valueKnobX_ = above ? std::nullopt : std::optional<float>(knobX_);
  if (above) doValueChange();
}

void SliderKnob::press() {
  xDown_ = knobX_;
  pressed_ = true;
}

void SliderKnob::dragTo(int x, int y) {
  moveTo(SliderGeometry::knobXUnderPointer(x, knobWidth_), x, y);
}

void SliderKnob::releaseAt(int x, int y) {
  if (shouldCancel(x, y)) knobX_ = xDown_;
  doValueChange();
  pressed_ = false;
}

void SliderKnob::wheelBy(int x, int y, int deltaX) {
  moveTo(knobX_ + static_cast<float>(deltaX), x, y);
}

void SliderKnob::minimize() {
  knobX_ = 0;
  doValueChange();
  redrawRequested();
}

void SliderKnob::maximize() {
  knobX_ = static_cast<float>(width_ - knobWidth_);
  doValueChange();
  redrawRequested();
}

void SliderKnob::moveTo(float knobX, int x, int y) {
  knobX_ = SliderGeometry::clampKnobX(knobX, width_, knobWidth_);
  if (shouldCancel(x, y)) {
    knobX_ = xDown_;
  } else if (liveScroll) {
    doValueChange();
  } else {
    redrawRequested();
  }
}

// The value follows the knob only when the knob has moved since the value was last set: a range
// changed meanwhile (a resized grid) must not change the value under a knob that stays put.
void SliderKnob::doValueChange() {
  if (valueKnobX_ == knobX_) return;
  valueKnobX_ = knobX_;
  value = SliderGeometry::valueForKnobX(knobX_, minimum, maximum, width_, knobWidth_);
  if (value == lastValue_) return;
  valueChanged(value);
  lastValue_ = value;
  redrawRequested();
}

bool SliderKnob::shouldCancel(int x, int y) const {
  return allowCancel && SliderGeometry::isBeyondCancelMargin(x, y, width_, height_);
}
