/*
 * Implements the cell: setBounds writes straight into the shared rectangle, picture questions go
 * to the item, and update skips repeated sizes and coordinates overlapping updates through
 * updating_, a pointer to a record on the updating call's own stack.
 */
#include "previews/PreviewObject.h"

#include <QScopeGuard>
#include <exception>
#include <utility>

#include "runtime/threads/Scheduler.h"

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
  rt::Scheduler* scheduler = rt::Scheduler::currentOrNull();
  // With no scheduler there is no thread to park, so the call goes straight on and never waits.
  rt::Thread* self = scheduler ? scheduler->currentThread() : nullptr;
  // Woken by the update's end (see below), or unwound from the wait.
  while (self && updating_ && updating_->w == w && updating_->h == h) updating_->waiters.wait();
  // Checked again because the update just waited for may have rendered this very size.
  if (w == lastW_ && h == lastH_) return;
  // Only the first of updates at different sizes is waited for; its waiters wake as it ends.
  Updating mine{w, h, {}};
  // Clears updating_ on return or throw, but only if this call was the one it points at; a later
  // call never overwrites an earlier record.
  const auto mark = qScopeGuard([this, &mine] {
    if (updating_ == &mine) updating_ = nullptr;
  });
  if (!updating_) updating_ = &mine;
  try {
    previewedObject_->update(w, h);
  } catch (const std::exception&) {
    // A failure still records the size, so the next update at that size returns at once instead of
    // retrying.
    lastW_ = w;
    lastH_ = h;
    if (failureReported_) return;
    failureReported_ = true;
    throw;
  }
  lastW_ = w;
  lastH_ = h;
}

void PreviewObject::dropPicture() {
  if (!previewedObject_) return;
  previewedObject_->dropPicture();
  // The size is forgotten only when the item really let its picture go; an item that keeps it
  // still counts as rendered.
  if (!hasPicture()) {
    lastW_ = 0;
    lastH_ = 0;
  }
}

bool PreviewObject::DrawShadow() const {
  return previewedObject_->showShadow();
}
