#include "previews/ThreadPoolThread.h"

void ThreadPoolThread::SetWorker(rt::Ref<WorkItem> item) {
  mWorkItem = std::move(item);
}

// An exception leaves the body unhandled, for the application's report; the item stays until
// the worker is handed its next one.
void ThreadPoolThread::Event_Run() {
  mWorkItem->InitializeItem();
  setPriority(1);
  mWorkItem->DoWork();
  mWorkItem->WorkCompleted();
  mWorkItem = nullptr;
}
