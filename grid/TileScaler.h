#pragma once

#include <QImage>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

// Scales pictures smoothly on a thread of its own and hands each copy back to the GUI thread, so
// that a paint only ever copies pictures at their own size. Each request has a key (a tile): a
// newer request of the key takes the place of one still queued. Made, used and destroyed on the
// GUI thread; destroying it drops what is queued and waits only for the one scaling under way,
// whose copy is then never handed over.
class TileScaler {
 public:
  // Runs on the GUI thread with the copy.
  using Done = std::function<void(QImage)>;

  TileScaler();
  ~TileScaler();
  Q_DISABLE_COPY_MOVE(TileScaler)

  // Scales source from its whole area into w x h; done gets the copy (premultiplied ARGB32) from
  // the event loop. done passes through the scaler's thread, so it holds nothing whose
  // reference counts are not atomic (no rt::Ref).
  void scale(const void* key, QImage source, int w, int h, Done done);
  // Drops the key's request if it is still queued.
  void drop(const void* key);

 private:
  struct Request {
    const void* key = nullptr;
    QImage source;
    int w = 0, h = 0;
    Done done;
  };
  void serve();

  std::mutex lock_;
  std::condition_variable queued_;
  std::deque<Request> queue_;
  bool stopping_ = false;
  // Lives on the GUI thread: the copies are handed over by calls queued to it, which go with it.
  std::unique_ptr<QObject> receiver_;
  std::thread thread_;
};
