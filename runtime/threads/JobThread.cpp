#include "runtime/threads/JobThread.h"

#include <QObject>
#include <algorithm>

#include "os/Check.h"
#include "os/NoDestructor.h"
#include "runtime/core/Exceptions.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace rt {

namespace {

// A waiting cooperative thread is woken at the first round after its job ends; the sleep's own
// end is a bound, not a look.
constexpr int kLongestWaitMs = 60 * 60 * 1000;

}  // namespace

struct JobThread::Core {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Job>> queue;
  std::shared_ptr<Job> running;
  // Jobs that have come back, let go on the GUI thread by the queued call.
  std::vector<std::shared_ptr<Job>> ended;
  bool stopping = false;
  bool gone = false;  // the thread has left serve()
  // The object the wake-ups are queued to; null once the JobThread is going.
  QObject* waker = nullptr;
  JobThread* owner = nullptr;
};

namespace {

// The shared parts of the threads left running at their JobThread's end: never destroyed, so
// such a thread finds all it uses until the process ends, and the leak checker sees it held.
os::Guarded<std::vector<std::shared_ptr<void>>>& leftRunning() {
  static os::NoDestructor<os::Guarded<std::vector<std::shared_ptr<void>>>> kept;
  return *kept;
}

}  // namespace

thread_local const JobThread::Job* JobThread::serving_ = nullptr;

// On every way out of a wait, the unwinding of a cooperative thread included, the caller stops
// waiting on the job, without waiting for it.
class JobThread::Withdrawal {
 public:
  Withdrawal(JobThread& owner, Job& job) : owner_(owner), job_(job) {}
  ~Withdrawal() { owner_.abandon(job_); }
  Q_DISABLE_COPY_MOVE(Withdrawal)

 private:
  JobThread& owner_;
  Job& job_;
};

JobThread::JobThread() : core_(std::make_shared<Core>()), waker_(std::make_unique<QObject>()) {
  core_->waker = waker_.get();
  core_->owner = this;
  thread_ = std::thread([core = core_] { serve(core); });
}

JobThread::~JobThread() {
  // A waiter's round look and its wake-up hold this object: each wait withdraws on its way out
  // (unwinding included), so its owner ends only once no cooperative thread waits here.
  BRODELLE_CHECK(waiting_.empty(), "no cooperative thread waits on a job thread that ends");
  std::vector<std::shared_ptr<Job>> dropped;
  bool gone = false;
  {
    std::unique_lock lock(core_->lock);
    core_->stopping = true;
    core_->waker = nullptr;
    core_->owner = nullptr;
    for (auto& job : core_->queue) job->state = State::dropped;
    dropped.assign(core_->queue.begin(), core_->queue.end());
    core_->queue.clear();
    if (core_->running) core_->running->stop = true;
    core_->changed.notify_all();
    gone = core_->changed.wait_for(lock, kEndWait, [this] { return core_->gone; });
  }
  if (gone) {
    thread_.join();
    return;
  }
  // Blocked where no stop request reaches (a read of a file system that does not answer): the
  // thread keeps its shared part for good and ends with the process.
  thread_.detach();
  leftRunning().lock()->push_back(core_);
}

bool JobThread::anyLeftRunning() {
  return !leftRunning().lock()->empty();
}

bool JobThread::shouldStop() noexcept {
  const Job* job = serving_;
  if (!job) return false;
  if (job->stop.load(std::memory_order_relaxed)) return true;
  return job->budget && std::chrono::steady_clock::now() - job->started >= *job->budget;
}

void JobThread::await(const std::shared_ptr<Job>& job) {
  Scheduler* scheduler = Scheduler::currentOrNull();
  job->waiter = scheduler ? scheduler->currentThread() : nullptr;
  submit(job);
  const Withdrawal withdrawal(*this, *job);
  waitUntilOver(*job);
  if (job->withdrawn) throw JobWithdrawn{};
  if (job->state == State::dropped) throw RuntimeException("The job thread has stopped.");
}

void JobThread::submit(const std::shared_ptr<Job>& job) {
  BRODELLE_CHECK(job->state == State::queued && !job->withdrawn, "a job is handed over once");
  {
    const std::lock_guard lock(core_->lock);
    if (core_->stopping) throw RuntimeException("The job thread has stopped.");
    core_->queue.push_back(job);
  }
  core_->changed.notify_all();
}

void JobThread::waitUntilOver(Job& job) {
  if (!job.waiter) {
    std::unique_lock lock(core_->lock);
    core_->changed.wait(lock,
                        [&job] { return job.state == State::done || job.state == State::dropped; });
    return;
  }
  onGuiThread();
  waiting_.push_back(&job);
  // Every round looks, so the wake-up never waits for the queued call: the event loop may not
  // turn for a while (the main context's own yields run rounds), and a job may end between the
  // look below and the sleep.
  job.scheduler = &Scheduler::current();
  job.scheduler->addRoundLook(&job, [this, &job] {
    if (over(job)) job.waiter->Sleep(0);
  });
  while (!job.withdrawn && !over(job)) job.waiter->Sleep(kLongestWaitMs);
}

bool JobThread::over(const Job& job) {
  const std::lock_guard lock(core_->lock);
  return job.state == State::done || job.state == State::dropped;
}

void JobThread::onGuiThread() const noexcept {
  BRODELLE_CHECK(std::this_thread::get_id() == guiThread_,
                 "a job thread's cooperative waiters are the GUI thread's");
}

void JobThread::withdraw(const Thread& waiter) {
  onGuiThread();
  for (Job* job : waiting_) {
    if (job->waiter != &waiter || job->withdrawn) continue;
    job->withdrawn = true;
    {
      const std::lock_guard lock(core_->lock);
      if (job->state == State::queued) {
        std::erase_if(core_->queue, [job](const auto& queued) { return queued.get() == job; });
        job->state = State::dropped;
      } else if (job->state == State::running) {
        job->stop = true;
      }
    }
    // The waiter leaves at once, leaving a running job to end by itself.
    job->waiter->Sleep(0);
  }
}

void JobThread::abandon(Job& job) noexcept {
  if (job.waiter) onGuiThread();
  std::erase(waiting_, &job);
  if (job.scheduler) job.scheduler->removeRoundLook(&job);
  const std::lock_guard lock(core_->lock);
  if (job.state == State::queued) {
    std::erase_if(core_->queue, [&job](const auto& queued) { return queued.get() == &job; });
    job.state = State::dropped;
  } else if (job.state == State::running) {
    job.stop = true;  // nobody waits for its answer any more
  }
}

void JobThread::wakeWaiters() {
  onGuiThread();
  std::vector<Thread*> woken;
  std::vector<std::shared_ptr<Job>> ended;
  {
    const std::lock_guard lock(core_->lock);
    ended.swap(core_->ended);
    for (const Job* job : waiting_) {
      if (job->state == State::done || job->state == State::dropped) woken.push_back(job->waiter);
    }
  }
  ended.clear();  // here, on the GUI thread: what an abandoned job owned goes with it
  for (Thread* thread : woken) thread->Sleep(0);
}

void JobThread::serve(const std::shared_ptr<Core>& core) {
  std::unique_lock lock(core->lock);
  for (;;) {
    core->changed.wait(lock, [&core] { return core->stopping || !core->queue.empty(); });
    if (core->stopping) break;
    std::shared_ptr<Job> job = std::move(core->queue.front());
    core->queue.pop_front();
    BRODELLE_CHECK(job->state == State::queued, "only a queued job runs, once");
    job->state = State::running;
    job->started = std::chrono::steady_clock::now();
    core->running = job;
    lock.unlock();
    serving_ = job.get();
    job->work();  // keeps what the job throws for the caller
    serving_ = nullptr;
    lock.lock();
    job->state = State::done;
    core->running = nullptr;
    // Let go on the GUI thread, by its waiter or the queued call, never here.
    core->ended.push_back(std::move(job));
    core->changed.notify_all();
    if (core->waker)
      QMetaObject::invokeMethod(
          core->waker, [owner = core->owner] { owner->wakeWaiters(); }, Qt::QueuedConnection);
  }
  core->gone = true;
  core->changed.notify_all();
}

}  // namespace rt
