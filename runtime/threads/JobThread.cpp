#include "runtime/threads/JobThread.h"

#include "runtime/core/Exceptions.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace rt {

namespace {

// How long a waiting cooperative thread sleeps between looks: short beside any real job.
constexpr int kPollMs = 1;

}  // namespace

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

JobThread::JobThread() : thread_([this] { serve(); }) {}

JobThread::~JobThread() {
  {
    const std::lock_guard lock(lock_);
    stopping_ = true;
    for (Job* job : queue_) job->state = State::dropped;
    queue_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void JobThread::await(Job& job) {
  submit(job);
  const Withdrawal withdrawal(*this, job);
  waitUntilOver(job);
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
  Scheduler* scheduler = Scheduler::currentOrNull();
  Thread* caller = scheduler ? scheduler->currentThread() : nullptr;
  if (!caller) {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [&job] { return job.state == State::done || job.state == State::dropped; });
    return;
  }
  while (!over(job)) caller->Sleep(kPollMs);
}

bool JobThread::over(const Job& job) {
  const std::lock_guard lock(lock_);
  return job.state == State::done || job.state == State::dropped;
}

void JobThread::withdraw(Job& job) noexcept {
  std::unique_lock lock(lock_);
  if (job.state == State::queued) {
    std::erase(queue_, &job);
    job.state = State::dropped;
  }
  changed_.wait(lock, [&job] { return job.state != State::running; });
}

void JobThread::serve() {
  std::unique_lock lock(lock_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Job* job = queue_.front();
    queue_.pop_front();
    job->state = State::running;
    lock.unlock();
    job->work();  // a packaged task: it keeps what the job throws for the caller
    lock.lock();
    job->state = State::done;
    changed_.notify_all();
  }
}

}  // namespace rt
