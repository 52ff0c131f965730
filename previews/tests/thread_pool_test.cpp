// The pool on the virtual clock: queue order, how many run at once, hints, failures.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "previews/ThreadPoolManager.h"
#include "runtime/core/Unhandled.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"

namespace {

using namespace std::chrono_literals;

// Class names of the exceptions the pool reported as unhandled; each fixture clears it.
std::vector<std::string> unhandled;

// Only rt::RuntimeException failures are recorded; any other exception passes out of this handler.
void recordUnhandled(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const rt::RuntimeException& e) {
    unhandled.push_back(e.className());
  }
}

// Shared by all jobs of a test: events in order, how many are in DoWork now, and the most at once.
struct Log {
  std::vector<std::string> events;
  int running = 0;
  int mostRunning = 0;
};

// Work that takes `ms` of virtual time, sleeping on its worker.
class Job : public WorkItem {
 public:
  Job(Log& log, std::string name, int ms, bool raises = false, std::string path = {})
      : log_(log), name_(std::move(name)), ms_(ms), raises_(raises), path_(std::move(path)) {}
  std::string fileSystemPath() const override { return path_; }
  void InitializeItem() override { log_.events.push_back(name_ + " init"); }
  void DoWork() override {
    log_.events.push_back(name_ + " start");
    // Counting up before the sleep and down after it measures how many jobs overlap on the virtual
    // clock.
    log_.mostRunning = std::max(log_.mostRunning, ++log_.running);
    // Sleeps the worker's cooperative thread, so only virtual time passes while other workers go
    // on.
    rt::Scheduler::current().currentThread()->Sleep(ms_);
    --log_.running;
    // The throw comes after running is lowered, so a failing job never leaves the count raised.
    if (raises_) throw rt::KeyNotFoundException("from a job");
  }
  void WorkCompleted() override { log_.events.push_back(name_ + " done"); }

 private:
  Log& log_;
  std::string name_;
  int ms_;
  bool raises_;
  std::string path_;
};

class ThreadPoolTest : public ::testing::Test {
 protected:
  ThreadPoolTest() {
    unhandled.clear();
    rt::setUnhandledHandler(&recordUnhandled);
  }
  ~ThreadPoolTest() override {
    // Drops the pool singleton so the next test starts with no pool.
    ThreadPoolManager::forgetInstance();
    rt::setUnhandledHandler(nullptr);
  }

  void queue(const std::string& name, int ms, bool raises = false, const std::string& path = {}) {
    ThreadPoolManager::Queue(rt::New<Job>(log_, name, ms, raises, path));
  }
  // Drops the six characters of " start": "a start" gives "a".
  std::vector<std::string> starts() const {
    std::vector<std::string> s;
    for (const std::string& e : log_.events)
      if (e.ends_with(" start")) s.push_back(e.substr(0, e.size() - 6));
    return s;
  }

  // Declared before scheduler_, so the clock is built first and destroyed last, outliving the
  // scheduler that uses it.
  rt::ManualClock clock_;
  rt::Scheduler scheduler_{clock_};
  Log log_;
};

TEST_F(ThreadPoolTest, AQueueBeforeAnyHintStartsTwoWorkersAndRunsTheItem) {
  // No pool exists until the first queue or hint.
  EXPECT_TRUE(ThreadPoolManager::instance().isNil());
  queue("a", 10);
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 2);
  // 20 ms covers a's 10 ms sleep.
  scheduler_.advance(20ms);
  EXPECT_EQ(log_.events, (std::vector<std::string>{"a init", "a start", "a done"}));
  scheduler_.advance(2s);
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 2) << "no hint, no growth";
}

TEST_F(ThreadPoolTest, ItemsStartInQueueOrderAndNoMoreRunThanThePoolHolds) {
  ThreadPoolManager::SetHints(1, 3);
  // Gives the dispatcher time to apply the hint: last index 1 is below 3, so the pool grows from 2
  // to 3 workers.
  scheduler_.advance(1ms);
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 3);
  for (const char* name : {"a", "b", "c", "d", "e"}) queue(name, 250);
  scheduler_.advance(1ms);  // queuing wakes the idle dispatcher
  EXPECT_EQ(starts(), (std::vector<std::string>{"a", "b", "c"}));
  // With three workers busy, d and e wait in the queue.
  EXPECT_EQ(ThreadPoolManager::instance()->queuedCount(), 2);
  // At 201 ms the first three are still in their 250 ms sleeps; at 251 ms they have ended, and d
  // and e have started.
  scheduler_.advance(200ms);
  EXPECT_EQ(starts().size(), 3u) << "the fourth waits for a worker";
  scheduler_.advance(50ms);
  EXPECT_EQ(starts(), (std::vector<std::string>{"a", "b", "c", "d", "e"}))
      << "started as soon as workers are free";
  scheduler_.advance(1s);
  EXPECT_EQ(log_.mostRunning, 3);
  EXPECT_EQ(log_.running, 0);
}

// Items waiting on a file system that stops answering (a share gone away) hold at most the
// pool's size of workers: an item of another file system queued behind them starts at once, on
// a worker of its own, and later ones go ahead of the held file system's.
TEST_F(ThreadPoolTest, AFileSystemThatHoldsEveryWorkerHoldsUpNoOtherOnesItems) {
  ThreadPoolManager::SetHints(1, 3);
  scheduler_.advance(1ms);
  // Two paths on different file systems: the test temporary folder and procfs.
  const std::string held = ::testing::TempDir(), other = "/proc/self";
  // 60 000 ms keeps the held items busy for the whole test.
  for (const char* name : {"a", "b", "c", "d"}) queue(name, 60'000, false, held);
  queue("first", 10, false, other);
  queue("second", 10, false, other);
  scheduler_.advance(1ms);
  // d waits because three held items already fill the pool's size of three; first gets a fourth
  // worker.
  EXPECT_EQ(starts(), (std::vector<std::string>{"a", "b", "c", "first"}));
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 4);
  scheduler_.advance(100ms);
  // After first's 10 ms, its worker takes second, which was queued behind d, while d still waits.
  EXPECT_EQ(starts(), (std::vector<std::string>{"a", "b", "c", "first", "second"}))
      << "the held file system's item waited while the worker went to another";
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 4);
  EXPECT_EQ(ThreadPoolManager::instance()->queuedCount(), 1);
}

TEST_F(ThreadPoolTest, HintsGrowThePoolByOneWorkerPerApplicationOnly) {
  struct Case {
    int size;
    std::int64_t after;
  };
  // The pool compares the hint with its last index, so a pool of two grows under 3 (and 2).
  for (const Case c : {Case{3, 3}, Case{2, 3}, Case{1, 2}, Case{0, 2}}) {
    SCOPED_TRACE(c.size);
    // Each case starts from a new two-worker pool; with hint 2, last index 1 is below 2, so one
    // worker is added, giving 3.
    ThreadPoolManager::forgetInstance();
    ThreadPoolManager::SetHints(1, c.size);
    scheduler_.advance(1ms);
    EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), c.after);
    scheduler_.advance(1s);
    EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), c.after) << "applied once";
  }
  // The loop's last case left two workers, so this hint adds one, giving 3.
  ThreadPoolManager::SetHints(1, 3);
  scheduler_.advance(1s);
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 3);
  ThreadPoolManager::SetHints(1, 3);
  scheduler_.advance(1s);
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 4) << "last index 2 is below 3";
}

TEST_F(ThreadPoolTest, AHintWaitsWhileWorkIsQueued) {
  for (const char* name : {"a", "b", "c"}) queue(name, 300);
  ThreadPoolManager::SetHints(1, 3);
  // At 50 ms, c is still queued behind a and b, so the hint waits; at 2 s the queue is empty and
  // it applies.
  scheduler_.advance(50ms);
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 2);
  scheduler_.advance(2s);
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 3);
}

TEST_F(ThreadPoolTest, AFailingItemIsReportedAndTheNextStillRuns) {
  queue("bad", 5, true);
  queue("good", 5);
  // A null item is reported as NilObjectException, and the queue goes on.
  ThreadPoolManager::Queue(nullptr);
  queue("after", 5);
  scheduler_.advance(1s);
  // bad has no "done" event: WorkCompleted does not run for an item whose DoWork threw.
  EXPECT_EQ(log_.events,
            (std::vector<std::string>{"bad init", "bad start", "good init", "good start",
                                      "good done", "after init", "after start", "after done"}));
  EXPECT_EQ(unhandled, (std::vector<std::string>{"KeyNotFoundException", "NilObjectException"}));
  // Failures cost no workers.
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 2);
}

TEST_F(ThreadPoolTest, WorkQueuedFromAWorkerJoinsTheEndOfTheQueue) {
  struct Spawner : WorkItem {
    explicit Spawner(Log& log) : log(log) {}
    void InitializeItem() override {}
    void DoWork() override {
      log.events.push_back("spawner start");
      // The child joins the queue behind x and y, which were queued before the spawner ran.
      ThreadPoolManager::Queue(rt::New<Job>(log, "child", 1));
    }
    void WorkCompleted() override {}
    Log& log;
  };
  ThreadPoolManager::Queue(rt::New<Spawner>(log_));
  queue("x", 50);
  queue("y", 50);
  scheduler_.advance(1s);
  EXPECT_EQ(starts(), (std::vector<std::string>{"spawner", "x", "y", "child"}));
}

// Work run now starts at once beside a busy pool, whatever is queued, and ends with the pool.
TEST_F(ThreadPoolTest, WorkRunNowStartsAtOnceAndEndsWithThePool) {
  for (const char* name : {"a", "b", "c"}) queue(name, 300);
  scheduler_.advance(1ms);
  // Runs beside the two busy workers while c is still queued.
  ThreadPoolManager::RunNow(rt::New<Job>(log_, "now", 10));
  scheduler_.advance(20ms);
  EXPECT_EQ(starts(), (std::vector<std::string>{"a", "b", "now"}));
  EXPECT_EQ(log_.events.back(), "now done");
  // Run-now work does not count as a pool worker.
  EXPECT_EQ(ThreadPoolManager::instance()->workerCount(), 2) << "the pool is as it was";
  ThreadPoolManager::RunNow(rt::New<Job>(log_, "cut short", 1000));
  scheduler_.advance(1ms);
  ASSERT_EQ(log_.events.back(), "cut short start");
  // Ending the pool ends the run-now job too, so "cut short done" never appears, even after its
  // 1000 ms.
  ThreadPoolManager::Release();
  scheduler_.advance(2s);
  EXPECT_EQ(log_.events.back(), "cut short start") << "ended where it stood";
}

}  // namespace
