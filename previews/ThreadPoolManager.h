#pragma once

#include <sys/types.h>

#include <utility>
#include <vector>

#include "previews/FileJobs.h"
#include "previews/ThreadPoolThread.h"
#include "previews/WorkItem.h"
#include "runtime/core/Array.h"
#include "runtime/threads/Thread.h"

// The process-wide pool of background threads: a dispatcher that hands queued work items,
// first in first out, to idle workers. It starts with two workers on first use and grows by
// at most one each time a hint asks for more. The dispatcher waits between turns but is woken
// when work is queued or a worker is done, so no item waits out a polling interval.
//
// Items are kept apart by the file system they wait on (WorkItem::fileSystemPath, told by the
// mount table), so that one that stops answering (a share gone away) never holds the pool: no
// file system's items take more workers than the pool's size hint, an item whose file system
// has that many waits while later items of others go ahead, and an item whose file system has
// no worker at all gets a new one when every worker is busy.
class ThreadPoolManager : public rt::Thread {
 public:
  // Appends the item to the queue, starting the pool on first use; returns at once.
  static void Queue(rt::Ref<WorkItem> item);
  // Runs the item now on a worker of its own, ahead of the queue and beside the pool's workers,
  // starting the pool on first use: work the user waits for that is no folder's walk. Release
  // ends it with the others.
  static void RunNow(rt::Ref<WorkItem> item);
  // Records the workers' priority and the pool size wanted; the dispatcher applies them the
  // next time its queue is empty.
  static void SetHints(int priority, int poolSize);

  // Ends the dispatcher's wait early: there is work, or a worker has become free.
  static void WakeDispatcher();

  // At quit, from the main context: stops the dispatcher, unwinds every worker's stack where
  // it stands, and drops the running and queued items with everything they hold. Work queued
  // meanwhile is dropped; the next Queue after it starts a new pool.
  static void Release();

  // Test seam: forgets the pool, so that the next use starts a new one on the scheduler then
  // current. The old dispatcher ends with its scheduler.
  static void forgetInstance();
  // Test seam: the pool now running, nil before the first use.
  static rt::Ref<ThreadPoolManager> instance();
  std::int64_t workerCount() const { return mThreadPool.Ubound() + 1; }
  std::int64_t queuedCount() const { return mWorkQueue.Ubound() + 1; }

 protected:
  void Event_Run() override;

 private:
  ThreadPoolManager() = default;

  static void Initialize();
  void AddWorkItem(rt::Ref<WorkItem> item);
  rt::Ref<ThreadPoolThread> GetFreeThreadFromPool();
  // The queued item to start next and the worker for it; a negative index when none may start.
  std::pair<std::int64_t, rt::Ref<ThreadPoolThread>> NextHandOver();
  int BusyOn(dev_t device);
  void InitializePool(int count);
  void UpdatePool();

  rt::Array<rt::Ref<ThreadPoolThread>> mThreadPool;
  // The workers of RunNow, while their items run.
  rt::Array<rt::Ref<ThreadPoolThread>> mOwnWorkers;
  // The file system of each worker's item, by the worker's place in the pool.
  std::vector<dev_t> mWorkerDevices;
  // The file system of each queued item, by its place in the queue.
  std::vector<dev_t> mQueueDevices;
  MountTable mMounts;
  rt::Array<rt::Ref<WorkItem>> mWorkQueue;
  int mAveragePoolSize = 3;
  int mAveragePriority = 1;
  bool mHintsChanged = false;

  static inline rt::Ref<ThreadPoolManager> sThreadPoolInstance;
  static inline bool sReleasing = false;
};
