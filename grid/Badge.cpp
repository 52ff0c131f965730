/*
 * The constructor rotates 21 red triangles into a ring and draws them once into a 229-pixel-square
 * seal; toPicture measures the text, widens the badge if needed, stretches the seal to the badge's
 * size and writes the text over it.
 */
#include "grid/Badge.h"

#include "runtime/core/Arithmetic.h"
#include "runtime/graphics/FigureShape.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/threads/Scheduler.h"

Badge::Badge(const rt::String& text, int size) : mWidth(size), mHeight(size), mStr(text) {
  Obj = rt::New<rt::Group2D>();
  auto seal = rt::New<rt::Picture>(kSealSize, kSealSize);
  // Repeated addition, as drawn: the 21st point lands just short of a full turn.
  for (double a = 0; a <= 6.283185307179586; a += 0.314159265358979) {
    auto t = Triangle();
    t->setRotation(a);
    Obj->Append(t);
    rt::yieldPoint();
  }
  seal->Graphics()->DrawObject(Obj, 114, 114);
  pic = seal;
}

rt::Ref<rt::Object2D> Badge::Triangle() {
  auto f = rt::New<rt::FigureShape>();
  f->AddLine(0, 113, 50, 0);
  f->AddLine(50, 0, -50, 0);
  f->setBorder(100);
  f->setBorderColor(rt::Color(0xFF0000));
  f->setFillColor(rt::Color(0xFF0000));
  return f;
}

int Badge::sh() const noexcept {
  return static_cast<int>(rt::Round(mHeight / 8.0));
}

int Badge::hint() const noexcept {
  if (mHeight <= 16) return 1;
  if (mHeight <= 32) return 2;
  return 3;
}

void Badge::setTextStyle(rt::Graphics& g) const {
  g.setTextFont("Helvetica Bold");
  g.setTextUnit(rt::Graphics::kPixel);
  // The text size is the height less sh: a 32-pixel badge gets 32 - 4 = 28.
  g.setTextSize(static_cast<float>(mHeight - sh()));
  g.setForeColor(rt::Color(0xFFFFFF));
}

rt::Ref<rt::Picture> Badge::toPicture() {
  auto measure = rt::New<rt::Picture>(mWidth, mHeight);
  setTextStyle(*measure->Graphics());
  const double tw = measure->Graphics()->StringWidth(mStr);
  // With height 32 and text 20 wide, 16 < 20, so the width becomes 40 and stays so for later
  // calls.
  if (mWidth / 2.0 < tw) mWidth = rt::ToInteger<int>(tw * 2);
  auto badge = rt::New<rt::Picture>(mWidth, mHeight);
  auto g = badge->Graphics();
  setTextStyle(*g);
  const int x = static_cast<int>(rt::Round((mWidth - tw) / 2));
  g->DrawPicture(pic, 0, 0, mWidth, mHeight, 0, 0, kSealSize, kSealSize);
  // The baseline sits sh plus hint above the bottom: 32 - 4 - 2 = 26.
  g->DrawString(mStr, x, mHeight - sh() - hint());
  return badge;
}
