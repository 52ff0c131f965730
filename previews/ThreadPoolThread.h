#pragma once

#include "previews/WorkItem.h"
#include "runtime/threads/Thread.h"

// A worker of the thread pool: runs the one item it was handed, then waits to be handed the
// next.
class ThreadPoolThread : public rt::Thread {
 public:
  void SetWorker(rt::Ref<WorkItem> item);

 protected:
  void Event_Run() override;

 private:
  rt::Ref<WorkItem> mWorkItem;
};
