/*
 * Draws a slider from bundle pictures: a track body composed to the canvas size and a knob picture
 * that changes between TexturedSliderThumbN and TexturedSliderThumbP. Mouse and wheel events go to
 * SliderKnob's press, dragTo, releaseAt and wheelBy, which keep the knob position; SliderKnob's
 * redrawRequested is answered with an invalidate. Each paint first compares the size with the last
 * one seen and recomposes on a change, then draws the body and the knob at knobX. Most handlers
 * turn the busy cursor off for their own length through rt::BusyCursorOff.
 */
#include "controls/SliderCanvas.h"

#include "controls/SliderGeometry.h"
#include "previews/BundleResources.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/ui/BusyCursor.h"

namespace {

// initialize sets the canvas to this height, whatever height it was given.
constexpr int kHeight = 14;

QSize sizeOf(const rt::Ref<rt::Picture>& picture) {
  return QSize(picture->Width(), picture->Height());
}

void drawStretched(rt::Graphics& g, const rt::Ref<rt::Picture>& picture, QRect into) {
  g.DrawPicture(picture, into.x(), into.y(), into.width(), into.height(), 0, 0, picture->Width(),
                picture->Height());
}

}  // namespace

SliderCanvas::SliderCanvas() {
  // Each redraw the knob asks for becomes Invalidate(false) through repaint().
  redrawRequested.attach([this] { repaint(); });
}

void SliderCanvas::Minimize() {
  SliderKnob::minimize();
}

void SliderCanvas::Maximize() {
  // Maximize, like the wheel, refuses to run without a knob picture; Minimize does not check.
  if (!knob_) throw rt::NilObjectException("the slider has no knob picture");
  SliderKnob::maximize();
}

void SliderCanvas::Event_Open() {
  rt::BusyCursorOff busy;
  // initialize runs before the Open event, so the host's handler finds the track and knob already
  // made.
  initialize();
  Open();
}

bool SliderCanvas::Event_MouseDown(int, int) {
  rt::BusyCursorOff busy;
  press();
  // The pressed knob picture is set after press; the next paint shows it.
  knob_ = TexturedSliderThumbP();
  return true;
}

void SliderCanvas::Event_MouseDrag(int x, int y) {
  rt::BusyCursorOff busy;
  dragTo(x, y);
}

void SliderCanvas::Event_MouseUp(int x, int y) {
  rt::BusyCursorOff busy;
  releaseAt(x, y);
  // Order: the knob settles first, the picture returns to normal, MouseUp is raised, and only then
  // is a paint queued.
  knob_ = TexturedSliderThumbN();
  MouseUp();
  repaint();
}

bool SliderCanvas::Event_MouseWheel(int x, int y, int deltaX, int) {
  if (!knob_) throw rt::NilObjectException("the slider has no knob picture");
  // Only the horizontal delta reaches SliderKnob; deltaY is not used.
  SliderKnob::wheelBy(x, y, deltaX);
  return false;
}

void SliderCanvas::Event_Paint(rt::Graphics& g) {
  rt::BusyCursorOff busy;
  CheckBackBuffer();
  // The track is transparent around its pieces: the window's bar shows there, drawn afresh
  // under every paint, so a knob that moved leaves nothing behind.
  repaint(g);
}

void SliderCanvas::initialize() {
  rt::BusyCursorOff busy;
  setBounds(Left(), Top(), Width(), kHeight);
  knob_ = TexturedSliderThumbN();
  composeTrack();
  // SliderKnob learns the new width and the current knob's width only after the track is rebuilt
  // for that width.
  SliderKnob::initialize(Width(), Height(), knobWidth());
}

// The three track pieces on a transparent picture as large as the canvas; a missing piece
// leaves no track at all.
void SliderCanvas::composeTrack() {
  const rt::Ref<rt::Picture> left = TexturedSliderTrackLeft(), fill = TexturedSliderTrackFill(),
                             right = TexturedSliderTrackRight();
  // Cleared first so any early return below leaves no old track; repaint then draws nothing at
  // all.
  sliderBody_ = nullptr;
  if (!left || !fill || !right || Width() <= 0) return;
  rt::Ref<rt::Picture> body = new rt::Picture(Width(), Height(), 32);
  const QRect leftRect = SliderGeometry::leftCapRect(sizeOf(left));
  const QRect fillRect =
      SliderGeometry::fillRect(sizeOf(left), sizeOf(fill), sizeOf(right), Width());
  const QRect rightRect = SliderGeometry::rightCapRect(sizeOf(right), Width());
  rt::Ref<rt::Graphics> g = body->Graphics();
  g->DrawPicture(left, leftRect.x(), leftRect.y());
  drawStretched(*g, fill, fillRect);
  g->DrawPicture(right, rightRect.x(), rightRect.y());
  rt::Ref<rt::Graphics> mask = body->Mask()->Graphics();
  // The mask follows the colour layer: white over the whole canvas, then each piece's own mask in
  // the same rectangle as its picture, the fill stretched the same way.
  mask->setForeColor(rt::Color(0xFFFFFF));
  mask->FillRect(0, 0, Width(), Height());
  mask->DrawPicture(left->Mask(), leftRect.x(), leftRect.y());
  drawStretched(*mask, fill->Mask(), fillRect);
  mask->DrawPicture(right->Mask(), rightRect.x(), rightRect.y());
  sliderBody_ = body;
}

void SliderCanvas::repaint(rt::Graphics& g) {
  if (!sliderBody_) return;
  g.DrawPicture(sliderBody_, 0, 0);
  // The knob goes at knobX rounded by rt::ToInteger, at row 0, and only when there is a knob
  // picture.
  if (knob_) g.DrawPicture(knob_, rt::ToInteger(knobX()), 0);
}

void SliderCanvas::repaint() {
  // Invalidate(false) queues a paint instead of drawing now.
  Invalidate(false);
}

// Called by the paint, which then draws what it composed: no second paint.
void SliderCanvas::CheckBackBuffer() {
  // lastWidth_ and lastHeight_ start at 0, so the first paint of a canvas with a size always
  // composes; after that, only a change such as 200 to 240 wide does.
  if (Width() == lastWidth_ && Height() == lastHeight_) return;
  lastWidth_ = Width();
  lastHeight_ = Height();
  initialize();
}

int SliderCanvas::knobWidth() const {
  // 0 without a knob picture, which makes the travel the whole width.
  return knob_ ? knob_->Width() : 0;
}
