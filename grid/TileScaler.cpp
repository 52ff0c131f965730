/*
 * One worker thread, started with the first request, takes requests in order from a deque guarded
 * by lock_. It scales each one without holding the lock and posts done to the GUI thread as a
 * queued call on receiver_. stopping_, set under the lock, tells the worker to quit at its next
 * check.
 */
#include "grid/TileScaler.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <utility>

TileScaler::TileScaler() : receiver_(std::make_unique<QObject>()) {}

TileScaler::~TileScaler() {
  {
    const std::lock_guard hold(lock_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  // Waits only for a scaling already under way, because the queue was emptied under the lock.
  if (thread_.joinable()) thread_.join();
  // The calls still queued to the receiver go with it.
  receiver_.reset();
}

void TileScaler::scale(const void* key, QImage source, int w, int h, Done done) {
  {
    const std::lock_guard hold(lock_);
    Request request{key, std::move(source), w, h, std::move(done)};
    // A request whose key is already queued replaces the queued one in its place in line, so the
    // older size is never scaled.
    const auto kept = std::find_if(queue_.begin(), queue_.end(),
                                   [key](const Request& queued) { return queued.key == key; });
    if (kept != queue_.end())
      *kept = std::move(request);
    else
      queue_.push_back(std::move(request));
  }
  // The thread starts with the first picture to scale: most grids never change their tile size.
  if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
  queued_.notify_one();
}

void TileScaler::drop(const void* key) {
  const std::lock_guard hold(lock_);
  std::erase_if(queue_, [key](const Request& queued) { return queued.key == key; });
}

void TileScaler::serve() {
  for (;;) {
    Request request;
    {
      std::unique_lock hold(lock_);
      queued_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      // Requests run in the order they were first queued.
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the lock, so scale and drop on the GUI thread never wait for a scaling.
    QImage copy =
        request.source.scaled(request.w, request.h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Releases the source's pixels before the next request is taken.
    request.source = QImage();
    const std::lock_guard hold(lock_);
    // The destructor waits for this thread before the receiver goes.
    if (stopping_) return;
    // The event loop runs done on receiver_'s thread, with the copy moved into the call.
    QMetaObject::invokeMethod(
        receiver_.get(), [done = std::move(request.done), copy = std::move(copy)] { done(copy); },
        Qt::QueuedConnection);
  }
}
