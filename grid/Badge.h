#pragma once

#include "runtime/core/String.h"
#include "runtime/graphics/Group2D.h"
#include "runtime/graphics/Picture.h"

// The count badge of a drag of several tiles: a red starburst seal with white text on it. The
// seal is drawn once at a fixed size and only scaled when the badge becomes a picture.
class Badge : public rt::Object {
 public:
  Badge(const rt::String& text, int size);

  // A new picture at every call; a text wider than half the badge widens it for good.
  rt::Ref<rt::Picture> toPicture();
  int hint() const noexcept;
  int width() const noexcept { return mWidth; }

 private:
  static constexpr int kSealSize = 229;
  static rt::Ref<rt::Object2D> Triangle();
  int sh() const noexcept;
  void setTextStyle(rt::Graphics& g) const;

  rt::Ref<rt::Group2D> Obj;
  rt::Ref<rt::Picture> pic;
  int mWidth;
  int mHeight;
  rt::String mStr;
};
