#pragma once

#include "controls/SliderKnob.h"
#include "runtime/graphics/Picture.h"
#include "runtime/ui/Canvas.h"

// The textured slider's track and knob, drawn from the bundle's pictures. The knob and its
// value follow the mouse (see SliderKnob); the track is composed again whenever the canvas
// changes size, at its next paint.
class SliderCanvas : public rt::Canvas, public SliderKnob {
 public:
  SliderCanvas();

  // Setting a value from outside does not move the knob.
  void SetValue(float) {}
  // Move the knob to the left or right end of its travel.
  void Minimize();
  void Maximize();

  // The knob was released after a press on the canvas (after any valueChanged).
  rt::Event<void()> MouseUp;

  const rt::Ref<rt::Picture>& knobPicture() const noexcept { return knob_; }

 protected:
  void Event_Open() override;
  bool Event_MouseDown(int x, int y) override;
  void Event_MouseDrag(int x, int y) override;
  void Event_MouseUp(int x, int y) override;
  bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;
  void Event_Paint(rt::Graphics& g) override;

 private:
  void initialize();
  void composeTrack();
  void repaint(rt::Graphics& g);
  void repaint();
  void CheckBackBuffer();
  int knobWidth() const;

  rt::Ref<rt::Picture> sliderBody_;
  rt::Ref<rt::Picture> knob_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
};
