#pragma once

#include <optional>

#include "runtime/core/Event.h"

// The textured slider's knob and value, apart from its pictures and its widget: the canvas
// hands it the mouse and its size, and draws the knob where it says. Everything happens on
// the main thread.
class SliderKnob {
 public:
  float minimum = 0;
  float maximum = 0;
  float value = 0;
  // Report values while the knob is dragged or wheeled, not only on release.
  bool liveScroll = false;
  // A pointer far outside the canvas puts the knob back where the press found it.
  bool allowCancel = false;

  // The knob's left edge in canvas pixels.
  float knobX() const noexcept { return knobX_; }
  // True from a press on the canvas to its release: the pressed knob picture shows.
  bool pressed() const noexcept { return pressed_; }

  // A new track size: releases the knob and places it for the value, which is first held to
  // the maximum (and then reported).
  void initialize(int width, int height, int knobWidth);

  // A press anywhere on the canvas: the knob stays put until the first drag step.
  void press();
  void dragTo(int x, int y);
  void releaseAt(int x, int y);
  // Moves the knob by the horizontal delta in pixels; the vertical one is ignored.
  void wheelBy(int x, int y, int deltaX);
  void minimize();
  void maximize();

  // A new value, before the canvas redraws.
  rt::Event<void(float)> valueChanged;
  // The knob moved or changed its look; the canvas should repaint when it can.
  rt::Event<void()> redrawRequested;

 private:
  void moveTo(float knobX, int x, int y);
  void doValueChange();
  bool shouldCancel(int x, int y) const;

  float knobX_ = 0;
  bool pressed_ = false;
  float xDown_ = 0;
  float lastValue_ = 0;
  // Where the knob stood when value was last set from it or it from value; empty when the two
  // do not match.
  std::optional<float> valueKnobX_;
  int width_ = 0;
  int height_ = 0;
  int knobWidth_ = 0;
};
