#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

namespace rt {

// One operating-system thread that runs the jobs handed to it, one at a time, in order. The
// caller waits for its job: a cooperative thread sleeps a millisecond at a time meanwhile, so
// the event loop and the other cooperative threads keep running; the main context blocks. The
// job's result, or its exception, comes back to the caller.
//
// Runtime objects are not made for two threads at once: a job must only use what its caller
// prepared for it and holds, untouched, until the job is over, and must not retain or release
// anything the GUI thread shares. Every caller waits until its job has finished or has been
// taken off the queue, even while its stack unwinds, so a job may refer to the caller's locals.
//
// Destroy it once no caller can be waiting (after the scheduler's threads are gone): queued
// jobs are dropped, the running one finishes and the thread is joined.
class JobThread {
 public:
  JobThread();
  ~JobThread();
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Runs job() on the thread and answers its result; rethrows what it threw. Raises
  // RuntimeException when the thread stopped before the job ran.
  template <class F>
  std::invoke_result_t<F&> run(F&& job) {
    std::packaged_task<std::invoke_result_t<F&>()> task(std::ref(job));
    auto result = task.get_future();
    Job entry{[&task] { task(); }};
    await(entry);
    return result.get();
  }

 private:
  enum class State { queued, running, done, dropped };
  struct Job {
    std::function<void()> work;
    State state = State::queued;
  };
  class Withdrawal;

  void await(Job& job);
  void submit(Job& job);
  void waitUntilOver(Job& job);
  bool over(const Job& job);
  // Takes a queued job off the queue, or waits for a running one to finish.
  void withdraw(Job& job) noexcept;
  void serve();

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rt
