/*
 * Runs the pool. The static entry points create the single dispatcher lazily and feed it; its
 * Event_Run loop picks a queued item and a worker through NextHandOver, records the item's device
 * against that worker, and starts it. mWorkQueue and mQueueDevices are kept parallel, as are
 * mThreadPool and mWorkerDevices: every append, removal or clear on one is matched on the other.
 * While Release runs, sReleasing turns Queue, RunNow and SetHints into no-ops.
 */
#include "previews/ThreadPoolManager.h"

#include <algorithm>
#include <string>

#include "runtime/threads/Scheduler.h"

namespace {

// The dispatcher's waits: idle, and with every worker busy.
constexpr int kIdleWait = 500;
// Shorter than the idle wait, so a busy pool checks again for a freed worker soon even if no wake
// comes.
constexpr int kBusyWait = 100;

}  // namespace

void ThreadPoolManager::Queue(rt::Ref<WorkItem> item) {
  // Work queued while Release is killing threads is dropped instead of landing in the pool being
  // dismantled.
  if (sReleasing) return;
  Initialize();
  sThreadPoolInstance->AddWorkItem(std::move(item));
}

void ThreadPoolManager::RunNow(rt::Ref<WorkItem> item) {
  if (sReleasing) return;
  Initialize();
  rt::Array<rt::Ref<ThreadPoolThread>>& own = sThreadPoolInstance->mOwnWorkers;
  // Walks backwards so Remove does not shift entries not yet visited; finished own workers are
  // pruned only here and at Release.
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
  // Only a sleeping dispatcher is touched; one in mid-turn sees the queue on its next pass.
  if (sThreadPoolInstance && sThreadPoolInstance->State() == Sleeping)
    sThreadPoolInstance->Sleep(0);
}

void ThreadPoolManager::Release() {
  // Taking the instance out first means a later Initialize builds a fresh pool instead of reusing
  // this one.
  rt::Ref<ThreadPoolManager> pool = std::move(sThreadPoolInstance);
  if (!pool) return;
  sReleasing = true;
  // The dispatcher first, so that no worker is handed anything more; then each worker, whose
  // item's work unwinds where it stands. The items go with the queue and the workers.
  pool->Kill();
  for (std::int64_t i = 0; i <= pool->mThreadPool.Ubound(); ++i) pool->mThreadPool[i]->Kill();
  for (std::int64_t i = 0; i <= pool->mOwnWorkers.Ubound(); ++i) pool->mOwnWorkers[i]->Kill();
  // Redim(-1) empties an array: Ubound becomes -1 and the counts read zero.
  pool->mWorkQueue.Redim(-1);
  pool->mThreadPool.Redim(-1);
  pool->mOwnWorkers.Redim(-1);
  pool->mWorkerDevices.clear();
  pool->mQueueDevices.clear();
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
  // Two workers at first; UpdatePool adds more only after a hint.
  sThreadPoolInstance->InitializePool(2);
  sThreadPoolInstance->Run();
}

void ThreadPoolManager::AddWorkItem(rt::Ref<WorkItem> item) {
  const std::string path = item ? item->fileSystemPath() : std::string();
  // An item with no path is filed under device 0, the same value a worker from InitializePool or
  // UpdatePool records before its first item.
  mQueueDevices.push_back(path.empty() ? 0 : mMounts.deviceOf(path));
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
  for (int i = 0; i < count; ++i) {
    mThreadPool.Append(rt::New<ThreadPoolThread>());
    mWorkerDevices.push_back(0);
  }
}

int ThreadPoolManager::BusyOn(dev_t device) {
  int busy = 0;
  for (std::int64_t i = 0; i <= mThreadPool.Ubound(); ++i) {
    // Idle workers are not counted, whatever device they last recorded.
    if (mThreadPool[i]->State() != NotRunning &&
        mWorkerDevices[static_cast<std::size_t>(i)] == device)
      ++busy;
  }
  return busy;
}

std::pair<std::int64_t, rt::Ref<ThreadPoolThread>> ThreadPoolManager::NextHandOver() {
  // A hint of zero or less still lets one worker serve each file system; with the default 3, up to
  // three may.
  const int perFileSystem = std::max(1, mAveragePoolSize);
  const rt::Ref<ThreadPoolThread> free = GetFreeThreadFromPool();
  for (std::int64_t i = 0; i <= mWorkQueue.Ubound(); ++i) {
    const dev_t device = mQueueDevices[static_cast<std::size_t>(i)];
    const int busy = BusyOn(device);
    // A saturated device is skipped, so a later item of another file system can go first.
    if (busy >= perFileSystem) continue;
    if (free) return {i, free};
    // With no free worker, only a device with nothing running gets a new worker; one already
    // served waits.
    if (busy > 0) continue;
    // Every worker waits on other file systems: this one gets a worker of its own.
    auto worker = rt::New<ThreadPoolThread>();
    worker->setPriority(mAveragePriority);
    mThreadPool.Append(worker);
    mWorkerDevices.push_back(device);
    return {i, worker};
  }
  return {-1, nullptr};
}

void ThreadPoolManager::UpdatePool() {
  for (std::int64_t i = 0; i <= mThreadPool.Ubound(); ++i) {
    if (mThreadPool[i]->State() == NotRunning) mThreadPool[i]->setPriority(mAveragePriority);
    rt::yieldPoint();
  }
  // Grows by one only while Ubound is below the hint: with a hint of 3, a pool of 2 or 3 workers
  // gets one more.
  if (mThreadPool.Ubound() < mAveragePoolSize) {
    auto worker = rt::New<ThreadPoolThread>();
    worker->setPriority(mAveragePriority);
    mThreadPool.Append(worker);
    mWorkerDevices.push_back(0);
  }
  mHintsChanged = false;
}

void ThreadPoolManager::Event_Run() {
  for (;;) {
    // An empty queue is the only time hints are applied.
    if (mWorkQueue.Ubound() < 0) {
      if (mHintsChanged) UpdatePool();
      Sleep(kIdleWait);
    } else if (auto [index, worker] = NextHandOver(); worker) {
      // Handing over and starting is one step: the worker leaves NotRunning at once.
      const auto queued = mQueueDevices.begin() + index;
      for (std::int64_t i = 0; i <= mThreadPool.Ubound(); ++i) {
        if (mThreadPool[i].get() == worker.get())
          mWorkerDevices[static_cast<std::size_t>(i)] = *queued;
      }
      // Both the device and the item leave the queue at the same index, keeping the two queues
      // aligned.
      mQueueDevices.erase(queued);
      worker->SetWorker(mWorkQueue[index]);
      mWorkQueue.Remove(index);
      worker->Run();
    } else {
      Sleep(kBusyWait);
    }
    rt::yieldPoint();
  }
}
