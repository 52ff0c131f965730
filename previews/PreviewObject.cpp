#include "previews/PreviewObject.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "os/Check.h"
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
  rt::Thread* self = scheduler ? scheduler->currentThread() : nullptr;
  while (self && updating_ && updating_->w == w && updating_->h == h) {
    // Woken by the update's end (see below), or unwound from the sleep.
    struct Waiting {
      PreviewObject& cell;
      Updating& update;
      rt::Thread* self;
      // An update that has ended took its list of waiters with it.
      ~Waiting() {
        if (cell.updating_ == &update) std::erase(update.waiters, self);
      }
    } waiting{*this, *updating_, self};
    BRODELLE_CHECK(std::ranges::find(updating_->waiters, self) == updating_->waiters.end(),
                   "a thread waits once for a cell's update");
    updating_->waiters.push_back(self);
    self->Sleep(std::numeric_limits<int>::max());
  }
  if (w == lastW_ && h == lastH_) return;
  // Only the first of updates at different sizes is waited for.
  Updating mine{w, h, {}};
  struct Mark {
    PreviewObject& cell;
    Updating& mine;
    ~Mark() {
      if (cell.updating_ != &mine) return;
      cell.updating_ = nullptr;
      for (rt::Thread* waiter : mine.waiters) waiter->Sleep(0);
    }
  } mark{*this, mine};
  if (!updating_) updating_ = &mine;
  try {
    previewedObject_->update(w, h);
  } catch (const std::exception&) {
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
  if (!hasPicture()) {
    lastW_ = 0;
    lastH_ = 0;
  }
}

bool PreviewObject::DrawShadow() const {
  return previewedObject_->showShadow();
}
