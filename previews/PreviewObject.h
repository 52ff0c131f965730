#pragma once

#include "previews/BoundsRect.h"
#include "previews/PreviewableObject.h"

// The grid's cell around one item: it lets only a change of tile size reach the item, and it
// keeps the rectangle where the grid last drew the tile's picture.
class PreviewObject : public rt::Object {
 public:
  explicit PreviewObject(rt::Ref<PreviewableObject> obj);

  bool hit(int x, int y) const noexcept { return bounds_->isPointInside(x, y); }
  void setBounds(int left, int top, int width, int height) noexcept;
  rt::Ref<rt::Picture> currentImage() const;
  // Renders the item at w by h unless it was last rendered at that size; an exception from the
  // item leaves the remembered size alone, so the next call tries again.
  void update(int w, int h);
  const rt::Ref<PreviewableObject>& previewed() const noexcept { return previewedObject_; }
  bool inside(const BoundsRect& r) const noexcept { return bounds_->isOverlapping(r); }
  // The cell's own rectangle, not a copy: later setBounds calls show through it.
  const rt::Ref<BoundsRect>& getBounds() const noexcept { return bounds_; }
  bool DrawShadow() const;

 private:
  rt::Ref<PreviewableObject> previewedObject_;
  int lastW_ = 0;
  int lastH_ = 0;
  rt::Ref<BoundsRect> bounds_;
};
