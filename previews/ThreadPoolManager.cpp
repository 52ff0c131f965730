#include "previews/ThreadPoolManager.h"

#include "runtime/threads/Scheduler.h"

namespace {

// The dispatcher's waits: idle, and with every worker busy.
constexpr int kIdleWait = 500;
constexpr int kBusyWait = 100;

}  // namespace

void ThreadPoolManager::Queue(rt::Ref<WorkItem> item) {
  if (sReleasing) return;
  Initialize();
  sThreadPoolInstance->AddWorkItem(std::move(item));
}

void ThreadPoolManager::RunNow(rt::Ref<WorkItem> item) {
  if (sReleasing) return;
  Initialize();
  rt::Array<rt::Ref<ThreadPoolThread>>& own = sThreadPoolInstance->mOwnWorkers;
  for (std::int64_t i = own.Ubound(); i >= 0; --i) {
    if (own[i]->State() == NotRunning) own.Remove(i);
  }
  auto worker = rt::New<ThreadPoolThread>();
  worker->setPriority(sThreadPoolInstance->mAveragePriority);
  worker->SetWorker(std::move(item));
  own.Append(worker);
  worker->Run();
}

void ThreadPoolManager::SetHints(int priority, int poolSize) {
  if (sReleasing) return;
  Initialize();
  sThreadPoolInstance->mAveragePriority = priority;
  sThreadPoolInstance->mAveragePoolSize = poolSize;
  sThreadPoolInstance->mHintsChanged = true;
}

void ThreadPoolManager::WakeDispatcher() {
  if (sThreadPoolInstance && sThreadPoolInstance->State() == Sleeping)
    sThreadPoolInstance->Sleep(0);
}

void ThreadPoolManager::Release() {
  rt::Ref<ThreadPoolManager> pool = std::move(sThreadPoolInstance);
  if (!pool) return;
  sReleasing = true;
  // The dispatcher first, so that no worker is handed anything more; then each worker, whose
  // item's work unwinds where it stands. The items go with the queue and the workers.
  pool->Kill();
  for (std::int64_t i = 0; i <= pool->mThreadPool.Ubound(); ++i) pool->mThreadPool[i]->Kill();
  for (std::int64_t i = 0; i <= pool->mOwnWorkers.Ubound(); ++i) pool->mOwnWorkers[i]->Kill();
  pool->mWorkQueue.Redim(-1);
  pool->mThreadPool.Redim(-1);
  pool->mOwnWorkers.Redim(-1);
  sReleasing = false;
}

void ThreadPoolManager::forgetInstance() {
  sThreadPoolInstance = nullptr;
}

rt::Ref<ThreadPoolManager> ThreadPoolManager::instance() {
  return sThreadPoolInstance;
}

void ThreadPoolManager::Initialize() {
  if (sThreadPoolInstance) return;
  sThreadPoolInstance = rt::Ref<ThreadPoolManager>(new ThreadPoolManager);
  sThreadPoolInstance->setPriority(1);
  sThreadPoolInstance->InitializePool(2);
  sThreadPoolInstance->Run();
}

void ThreadPoolManager::AddWorkItem(rt::Ref<WorkItem> item) {
  mWorkQueue.Append(std::move(item));
  WakeDispatcher();
}

rt::Ref<ThreadPoolThread> ThreadPoolManager::GetFreeThreadFromPool() {
  for (std::int64_t i = 0; i <= mThreadPool.Ubound(); ++i) {
    if (mThreadPool[i]->State() == NotRunning) return mThreadPool[i];
    rt::yieldPoint();
  }
  return nullptr;
}

void ThreadPoolManager::InitializePool(int count) {
  for (int i = 0; i < count; ++i) mThreadPool.Append(rt::New<ThreadPoolThread>());
}

void ThreadPoolManager::UpdatePool() {
  for (std::int64_t i = 0; i <= mThreadPool.Ubound(); ++i) {
    if (mThreadPool[i]->State() == NotRunning) mThreadPool[i]->setPriority(mAveragePriority);
    rt::yieldPoint();
  }
  if (mThreadPool.Ubound() < mAveragePoolSize) {
    auto worker = rt::New<ThreadPoolThread>();
    worker->setPriority(mAveragePriority);
    mThreadPool.Append(worker);
  }
  mHintsChanged = false;
}

void ThreadPoolManager::Event_Run() {
  for (;;) {
    if (mWorkQueue.Ubound() < 0) {
      if (mHintsChanged) UpdatePool();
      Sleep(kIdleWait);
    } else if (rt::Ref<ThreadPoolThread> worker = GetFreeThreadFromPool()) {
      // Handing over and starting is one step: the worker leaves NotRunning at once.
      worker->SetWorker(mWorkQueue[0]);
      mWorkQueue.Remove(0);
      worker->Run();
    } else {
      Sleep(kBusyWait);
    }
    rt::yieldPoint();
  }
}
