#include "previews/ThreadPoolThread.h"

#include "previews/ThreadPoolManager.h"

namespace {

// However the item ends, the dispatcher may hand this worker the next one.
struct WakeDispatcherOnExit {
  ~WakeDispatcherOnExit() { ThreadPoolManager::WakeDispatcher(); }
};

}  // namespace

void ThreadPoolThread::SetWorker(rt::Ref<WorkItem> item) {
  mWorkItem = std::move(item);
}

// An exception leaves the body unhandled, for the application's report; the item stays until
// the worker is handed its next one.
void ThreadPoolThread::Event_Run() {
  const WakeDispatcherOnExit wake;
  mWorkItem->InitializeItem();
  setPriority(1);
  mWorkItem->DoWork();
  mWorkItem->WorkCompleted();
  mWorkItem = nullptr;
}
