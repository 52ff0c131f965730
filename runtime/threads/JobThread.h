#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

class QObject;

namespace rt {

class Scheduler;
class Thread;

// What run() raises in a cooperative thread whose job was withdrawn (see JobThread::withdraw):
// the job's answer is no longer wanted. It is no std::exception, so the handlers of failures on
// the way let it pass to the code that withdrew the job.
struct JobWithdrawn {};

// One operating-system thread that runs the jobs handed to it, one at a time, in order. The
// caller waits for its job: a cooperative thread sleeps meanwhile, so the event loop and the
// other cooperative threads keep running, and is woken at the scheduler's first round after the
// job ends (a call queued to the GUI thread when it ends starts one when the event loop is idle);
// the main context blocks. The job's result, or its exception, comes back to the caller.
//
// A long job asks shouldStop() between batches of its work and ends early when it answers true:
// when its time is up, when its caller has gone, when it was withdrawn or the thread is ending.
//
// Runtime objects are not made for two threads at once: a job must only use what its caller
// prepared for it and holds, untouched, until the job is over, and must not retain or release
// anything the GUI thread shares. Every caller waits until its job has finished or has been
// taken off the queue, even while its stack unwinds, so a job may refer to the caller's locals.
//
// Make it on the GUI thread, and destroy it there once no caller can be waiting (after the
// scheduler's threads are gone): queued jobs are dropped, the running one is asked to stop and
// the thread is joined.
class JobThread {
 public:
  using Duration = std::chrono::steady_clock::duration;

  JobThread();
  ~JobThread();
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Runs job() on the thread and answers its result; rethrows what it threw. With a time
  // budget, shouldStop() answers true to the job once it has run that long. Raises
  // RuntimeException when the thread stopped before the job ran, and JobWithdrawn when the job
  // was withdrawn.
  template <class F>
  std::invoke_result_t<F&> run(F&& job, std::optional<Duration> budget = std::nullopt) {
    std::packaged_task<std::invoke_result_t<F&>()> task(std::ref(job));
    auto result = task.get_future();
    Job entry;
    entry.work = [&task] { task(); };
    entry.budget = budget;
    await(entry);
    return result.get();
  }

  // Withdraws the job the cooperative thread `waiter` waits for, if any: a queued one is taken
  // off the queue, a running one is asked to stop; either way the waiter's run() raises
  // JobWithdrawn. GUI thread only.
  void withdraw(const Thread& waiter);

  // Whether the job running on the calling thread should end now; false outside a job.
  static bool shouldStop() noexcept;

 private:
  enum class State { queued, running, done, dropped };
  struct Job {
    std::function<void()> work;
    State state = State::queued;
    std::optional<Duration> budget;
    std::chrono::steady_clock::time_point started;
    std::atomic<bool> stop = false;
    // Set on the GUI thread only.
    Thread* waiter = nullptr;
    Scheduler* scheduler = nullptr;  // the waiter's, while it looks at the job every round
    bool withdrawn = false;
  };
  class Withdrawal;

  void await(Job& job);
  void submit(Job& job);
  void waitUntilOver(Job& job);
  bool over(const Job& job);
  // Takes a queued job off the queue, or asks a running one to stop and waits for it to end.
  void withdraw(Job& job) noexcept;
  void wakeWaiters();
  void serve();

  // The job this operating-system thread runs now, if it is a job thread's.
  static thread_local const Job* serving_;

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Job*> queue_;
  Job* running_ = nullptr;
  bool stopping_ = false;
  // The jobs cooperative threads wait for; GUI thread only.
  std::vector<Job*> waiting_;
  // Lives on the GUI thread: the calls that wake the waiters are queued to it, and go with it.
  std::unique_ptr<QObject> waker_;
  std::thread thread_;
};

}  // namespace rt
