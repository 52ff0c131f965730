#pragma once

#include <string>

#include "runtime/core/Object.h"

// A piece of background work for the thread pool. A worker calls InitializeItem, DoWork and
// WorkCompleted in that order, on its own thread.
class WorkItem : public rt::Object {
 public:
  virtual void InitializeItem() = 0;
  virtual void WorkCompleted() = 0;
  virtual void DoWork() = 0;
  // A path on the file system the work waits on, if any: the pool keeps a file system that stops
  // answering from holding every worker (see ThreadPoolManager).
  virtual std::string fileSystemPath() const { return {}; }
};
