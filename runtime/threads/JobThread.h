#pragma once

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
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
// A job owns what it works on: run() keeps a copy of the callable, so a job captures by value
// (counted references, paths), never the caller's locals. A cooperative caller that stops
// waiting (its job withdrawn, its stack unwinding) leaves at once, whatever the job is doing,
// even blocked in the kernel: the job is abandoned, keeps its inputs until it returns, and its
// result is dropped then. Nothing a job owns is ever let go on the job's thread: the job is
// destroyed on the thread that made the JobThread, once both it is over and nobody waits on it.
//
// A long job asks shouldStop() between batches of its work and ends early when it answers true:
// when its time is up, when it was withdrawn or abandoned, or when the thread is ending.
//
// Runtime objects are not made for two threads at once: a job only uses what it owns and
// what its caller leaves untouched meanwhile, and retains or releases nothing the GUI thread
// shares.
//
// Make it on the GUI thread and destroy it there: queued jobs are dropped, the running one is
// asked to stop, and the thread is joined when it ends within a short bound. A thread still
// busy then (a read blocked in the kernel) is left to end with the process, keeping everything
// it can reach.
class JobThread {
 public:
  using Duration = std::chrono::steady_clock::duration;

  // How long destruction waits for the thread to end before leaving it to the process's end.
  static constexpr std::chrono::milliseconds kEndWait{200};

  JobThread();
  ~JobThread();
  Q_DISABLE_COPY_MOVE(JobThread)

  // Runs a copy of job (moved in when an rvalue) on the thread and answers its result; rethrows
  // what it threw. With a time budget, shouldStop() answers true to the job once it has run
  // that long. Raises RuntimeException when the thread stopped before the job ran, and
  // JobWithdrawn when the job was withdrawn.
  template <class F>
  auto run(F&& job, std::optional<Duration> budget = std::nullopt) {
    using Fn = std::decay_t<F>;
    using Result = std::invoke_result_t<Fn&>;
    static_assert(!std::is_reference_v<Result>, "a job answers a value, not a reference");
    auto task = std::make_shared<Task<Fn, Result>>(std::forward<F>(job));
    task->budget = budget;
    await(task);
    return task->take();
  }

  // Withdraws the job the cooperative thread `waiter` waits for, if any: a queued one is taken
  // off the queue, a running one is asked to stop and abandoned; either way the waiter wakes
  // and its run() raises JobWithdrawn, without waiting for the job. GUI thread only.
  void withdraw(const Thread& waiter);

  // Whether the job running on the calling thread should end now; false outside a job.
  static bool shouldStop() noexcept;

  // Whether a job thread was left running at its end: what its job can reach (the engine's
  // plug-in among it) must then stay until the process ends.
  static bool anyLeftRunning();

 private:
  enum class State { queued, running, done, dropped };
  struct Job {
    virtual ~Job() = default;
    virtual void work() noexcept = 0;
    State state = State::queued;  // under the lock
    std::optional<Duration> budget;
    std::chrono::steady_clock::time_point started;
    std::atomic<bool> stop = false;
    // Set on the GUI thread only.
    Thread* waiter = nullptr;
    Scheduler* scheduler = nullptr;  // the waiter's, while it looks at the job every round
    bool withdrawn = false;
  };
  template <class Fn, class Result>
  struct Task final : Job {
    explicit Task(Fn&& f) : fn(std::move(f)) {}
    explicit Task(const Fn& f) : fn(f) {}
    void work() noexcept override {
      try {
        if constexpr (std::is_void_v<Result>)
          fn();
        else
          result.emplace(fn());
      } catch (...) {
        failure = std::current_exception();
      }
    }
    Result take() {
      if (failure) std::rethrow_exception(failure);
      if constexpr (std::is_void_v<Result>)
        return;
      else
        return std::move(*result);
    }
    Fn fn;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    std::exception_ptr failure;
  };
  // What the operating-system thread shares with this object; the thread keeps it alive, so a
  // thread left running at the end still has it.
  struct Core;
  class Withdrawal;

  void await(const std::shared_ptr<Job>& job);
  void submit(const std::shared_ptr<Job>& job);
  void waitUntilOver(Job& job);
  bool over(const Job& job);
  // Stops waiting on the job: a queued one is taken off the queue, a running one is asked to
  // stop and left to end by itself.
  void abandon(Job& job) noexcept;
  void wakeWaiters();
  // Stops the program when a cooperative waiter's part is touched off the GUI thread.
  void onGuiThread() const noexcept;
  static void serve(const std::shared_ptr<Core>& core);

  // The job this operating-system thread runs now, if it is a job thread's.
  static thread_local const Job* serving_;

  std::shared_ptr<Core> core_;
  // The thread that made this one: the GUI thread, whose cooperative threads wait here.
  const std::thread::id guiThread_ = std::this_thread::get_id();
  // The jobs cooperative threads wait for; GUI thread only.
  std::vector<Job*> waiting_;
  // Lives on the GUI thread: the calls that wake the waiters are queued to it, and go with it.
  std::unique_ptr<QObject> waker_;
  std::thread thread_;
};

}  // namespace rt
