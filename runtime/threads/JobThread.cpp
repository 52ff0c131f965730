#include "runtime/threads/JobThread.h"

#include <QObject>
#include <algorithm>

#include "runtime/core/Exceptions.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace rt {

namespace {

// A waiting cooperative thread is woken at the first round after its job ends; the sleep's own
// end is a bound, not a look.
constexpr int kLongestWaitMs = 60 * 60 * 1000;

}  // namespace

thread_local const JobThread::Job* JobThread::serving_ = nullptr;

// On every way out of a wait, the unwinding of a cooperative thread included, the job no
// longer refers to the caller's stack.
class JobThread::Withdrawal {
 public:
  Withdrawal(JobThread& owner, Job& job) : owner_(owner), job_(job) {}
  ~Withdrawal() { owner_.withdraw(job_); }
  Withdrawal(const Withdrawal&) = delete;
  Withdrawal& operator=(const Withdrawal&) = delete;

 private:
  JobThread& owner_;
  Job& job_;
};

JobThread::JobThread() : waker_(std::make_unique<QObject>()), thread_([this] { serve(); }) {}

JobThread::~JobThread() {
  {
    const std::lock_guard lock(lock_);
    stopping_ = true;
    for (Job* job : queue_) job->state = State::dropped;
    queue_.clear();
    if (running_) running_->stop = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool JobThread::shouldStop() noexcept {
  const Job* job = serving_;
  if (!job) return false;
  if (job->stop.load(std::memory_order_relaxed)) return true;
  return job->budget && std::chrono::steady_clock::now() - job->started >= *job->budget;
}

void JobThread::await(Job& job) {
  Scheduler* scheduler = Scheduler::currentOrNull();
  job.waiter = scheduler ? scheduler->currentThread() : nullptr;
  submit(job);
  const Withdrawal withdrawal(*this, job);
  waitUntilOver(job);
  if (job.withdrawn) throw JobWithdrawn{};
  if (job.state == State::dropped) throw RuntimeException("The job thread has stopped.");
}

void JobThread::submit(Job& job) {
  {
    const std::lock_guard lock(lock_);
    if (stopping_) throw RuntimeException("The job thread has stopped.");
    queue_.push_back(&job);
  }
  changed_.notify_all();
}

void JobThread::waitUntilOver(Job& job) {
  if (!job.waiter) {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [&job] { return job.state == State::done || job.state == State::dropped; });
    return;
  }
  waiting_.push_back(&job);
  // Every round looks, so the wake-up never waits for the queued call: the event loop may not
  // turn for a while (the main context's own yields run rounds), and a job may end between the
  // look below and the sleep.
  job.scheduler = &Scheduler::current();
  job.scheduler->addRoundLook(&job, [this, &job] {
    if (over(job)) job.waiter->Sleep(0);
  });
  while (!over(job)) job.waiter->Sleep(kLongestWaitMs);
}

bool JobThread::over(const Job& job) {
  const std::lock_guard lock(lock_);
  return job.state == State::done || job.state == State::dropped;
}

void JobThread::withdraw(const Thread& waiter) {
  for (Job* job : waiting_) {
    if (job->waiter != &waiter || job->withdrawn) continue;
    job->withdrawn = true;
    bool dropped = false;
    {
      const std::lock_guard lock(lock_);
      if (job->state == State::queued) {
        std::erase(queue_, job);
        job->state = State::dropped;
        dropped = true;
      } else if (job->state == State::running) {
        job->stop = true;
      }
    }
    // A running job wakes its waiter when it ends, soon.
    if (dropped) job->waiter->Sleep(0);
  }
}

void JobThread::withdraw(Job& job) noexcept {
  std::erase(waiting_, &job);
  if (job.scheduler) job.scheduler->removeRoundLook(&job);
  std::unique_lock lock(lock_);
  if (job.state == State::queued) {
    std::erase(queue_, &job);
    job.state = State::dropped;
  } else if (job.state == State::running) {
    job.stop = true;  // nobody waits for its answer any more
  }
  changed_.wait(lock, [&job] { return job.state != State::running; });
}

void JobThread::wakeWaiters() {
  std::vector<Thread*> woken;
  {
    const std::lock_guard lock(lock_);
    for (const Job* job : waiting_) {
      if (job->state == State::done || job->state == State::dropped) woken.push_back(job->waiter);
    }
  }
  for (Thread* thread : woken) thread->Sleep(0);
}

void JobThread::serve() {
  std::unique_lock lock(lock_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Job* job = queue_.front();
    queue_.pop_front();
    job->state = State::running;
    job->started = std::chrono::steady_clock::now();
    running_ = job;
    const bool waited = job->waiter != nullptr;
    lock.unlock();
    serving_ = job;
    job->work();  // a packaged task: it keeps what the job throws for the caller
    serving_ = nullptr;
    lock.lock();
    job->state = State::done;
    running_ = nullptr;
    changed_.notify_all();
    // The job may be gone from here on: its caller no longer waits.
    if (waited)
      QMetaObject::invokeMethod(
          waker_.get(), [this] { wakeWaiters(); }, Qt::QueuedConnection);
  }
}

}  // namespace rt
