#pragma once

#include "controls/SliderCanvas.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/ContainerControl.h"

// The tile-size slider: a small-photo picture, the slider canvas and a large-photo picture.
// Releasing the mouse after pressing an end picture moves the knob to that end.
class TexturedSlider : public rt::ContainerControl {
 public:
  TexturedSlider();

  // The range is stored as given: the knob moves into it at its next move.
  int Minimum() const;
  void setMinimum(int minimum);
  int Maximum() const;
  void setMaximum(int maximum);
  int Value() const;
  // Has no effect: the knob stays where it is.
  void setValue(int value);

  const rt::Ref<rt::Canvas>& Canvas1() const noexcept { return canvas1_; }
  const rt::Ref<rt::Canvas>& Canvas2() const noexcept { return canvas2_; }
  const rt::Ref<SliderCanvas>& SliderCanvas1() const noexcept { return slider_; }

  // A new value while the knob moves.
  rt::Event<void(float)> ValueChanged;
  // The knob was released after a press on the track.
  rt::Event<void()> SliderUp;

 private:
  rt::Ref<rt::Canvas> makeEndPicture(int left, int top, bool lockRight, bool large);

  rt::Ref<rt::Canvas> canvas1_;
  rt::Ref<rt::Canvas> canvas2_;
  rt::Ref<SliderCanvas> slider_;
};
