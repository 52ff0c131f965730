#pragma once

#include <vector>

#include "previews/BoundsRect.h"
#include "previews/PreviewableObject.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/WaitList.h"

// The grid's cell around one item: it lets only a change of tile size reach the item, and it
// keeps the rectangle where the grid last drew the tile's picture.
class PreviewObject : public rt::Object {
 public:
  explicit PreviewObject(rt::Ref<PreviewableObject> obj);

  bool hit(int x, int y) const noexcept { return bounds_->isPointInside(x, y); }
  void setBounds(int left, int top, int width, int height) noexcept;
  rt::Ref<rt::Picture> currentImage() const;
  // Renders the item at w by h unless it was last rendered, or last failed, at that size. An
  // exception from the item is passed on the first time only: a tile that keeps failing is
  // reported once, and tried again only at another size or after its picture was dropped. A
  // cooperative thread that asks for the size another thread's update is drawing (an update pass
  // a newer one replaced) sleeps until that update ends instead of reading and drawing the design
  // a second time behind it.
  void update(int w, int h);
  // Lets the item's picture go; a later update at any size draws it again.
  void dropPicture();
  bool hasPicture() const { return previewedObject_ && !previewedObject_->currentImage().isNil(); }
  const rt::Ref<PreviewableObject>& previewed() const noexcept { return previewedObject_; }
  bool inside(const BoundsRect& r) const noexcept { return bounds_->isOverlapping(r); }
  // The cell's own rectangle, not a copy: later setBounds calls show through it.
  const rt::Ref<BoundsRect>& getBounds() const noexcept { return bounds_; }
  bool DrawShadow() const;

 private:
  rt::Ref<PreviewableObject> previewedObject_;
  int lastW_ = 0;
  int lastH_ = 0;
  bool failureReported_ = false;
  // The update under way, on its thread's stack; null when there is none.
  struct Updating {
    int w, h;
    rt::WaitList waiters;  // woken as the update ends
  };
  Updating* updating_ = nullptr;
  rt::Ref<BoundsRect> bounds_;
};
