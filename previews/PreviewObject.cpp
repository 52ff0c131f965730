#include "previews/PreviewObject.h"

#include <utility>

PreviewObject::PreviewObject(rt::Ref<PreviewableObject> obj)
    : previewedObject_(std::move(obj)), bounds_(rt::New<BoundsRect>(0, 0, 0, 0)) {}

void PreviewObject::setBounds(int left, int top, int width, int height) noexcept {
  bounds_->left = left;
  bounds_->top = top;
  bounds_->width = width;
  bounds_->height = height;
}

rt::Ref<rt::Picture> PreviewObject::currentImage() const {
  return previewedObject_->currentImage();
}

void PreviewObject::update(int w, int h) {
  if (w == lastW_ && h == lastH_) return;
  previewedObject_->update(w, h);
  lastW_ = w;
  lastH_ = h;
}

bool PreviewObject::DrawShadow() const {
  return previewedObject_->showShadow();
}
