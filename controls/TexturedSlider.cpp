/*
 * Builds the tile-size slider from three children: a 17-pixel end picture at each side and a
 * slider canvas between them, none taking focus. The canvas starts with range 64 to 800 and value
 * 176, reports values while it moves and never cancels. The container passes the canvas's value
 * changes and mouse-up on through its own ValueChanged and SliderUp, and its int accessors convert
 * the canvas's float range.
 */
#include "controls/TexturedSlider.h"

#include "previews/BundleResources.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/graphics/Graphics.h"

TexturedSlider::TexturedSlider() {
  setBounds(0, 0, 188, 14);
  setAcceptFocus(false);
  // One pixel above the top edge, so the container's bounds cut off the small picture's top row.
  canvas1_ = makeEndPicture(0, -1, false, false);
  // 171 + 17 = 188, the container's width, so this picture ends at the right edge and stays locked
  // there.
  canvas2_ = makeEndPicture(171, 0, true, true);
  slider_ = new SliderCanvas;
  slider_->minimum = 64.0f;
  slider_->maximum = 800.0f;
  slider_->value = 176.0f;
  slider_->setBounds(23, 0, 142, 14);
  slider_->setLocks(true, true, false, false);
  slider_->liveScroll = true;
  slider_->allowCancel = false;
  slider_->setAcceptFocus(false);
  addControl(slider_);
  canvas1_->MouseUp.attach([this](int, int) { slider_->Minimize(); });
  canvas2_->MouseUp.attach([this](int, int) { slider_->Maximize(); });
  slider_->valueChanged.attach([this](float value) { ValueChanged(value); });
  slider_->MouseUp.attach([this] { SliderUp(); });
}

rt::Ref<rt::Canvas> TexturedSlider::makeEndPicture(int left, int top, bool lockRight, bool large) {
  rt::Ref<rt::Canvas> canvas = new rt::Canvas;
  canvas->setBounds(left, top, 17, 14);
  canvas->setLocks(!lockRight, true, lockRight, false);
  canvas->setAcceptFocus(false);
  canvas->Paint.attach([large](rt::Graphics& g) {
    const rt::Ref<rt::Picture> picture =
        large ? TexturedSliderPhotoLarge() : TexturedSliderPhotoSmall();
    if (picture) g.DrawPicture(picture, 0, 0);
  });
  // Answering true claims the press, so the canvas receives the MouseUp that moves the knob to its
  // end.
  canvas->MouseDown.attach([](int, int) { return true; });
  addControl(canvas);
  return canvas;
}

int TexturedSlider::Minimum() const {
  return rt::ToInteger(slider_->minimum);
}
void TexturedSlider::setMinimum(int minimum) {
  slider_->minimum = static_cast<float>(minimum);
}
int TexturedSlider::Maximum() const {
  return rt::ToInteger(slider_->maximum);
}
void TexturedSlider::setMaximum(int maximum) {
  slider_->maximum = static_cast<float>(maximum);
}
int TexturedSlider::Value() const {
  return rt::ToInteger(slider_->value);
}
void TexturedSlider::setValue(int value) {
  slider_->SetValue(static_cast<float>(value));
}
