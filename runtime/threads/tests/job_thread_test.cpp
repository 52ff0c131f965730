// Jobs run on a worker thread while their caller waits: results and exceptions come back, the
// caller wakes when its job ends, a job no longer wanted or past its time is asked to stop, and
// a caller that stops waiting leaves at once, whatever its job is doing, the job keeping what it
// owns until it returns.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Exceptions.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/StepUntil.h"

namespace {

using namespace std::chrono_literals;

// Runs the calls queued to this thread and the threads they make ready, with no virtual time
// passing, until the condition holds; false when it never does.
bool settleUntil(rt::Scheduler& scheduler, const std::function<bool()>& condition) {
  return repeatUntil(condition, [&] {
    QCoreApplication::sendPostedEvents();
    scheduler.runPass();
  });
}

int argc = 1;
char name[] = "job_thread_test";
char* argv[] = {name, nullptr};

class JobThreadTest : public ::testing::Test {
 protected:
  QCoreApplication app{argc, argv};  // the event loop's owner, to which the wake-ups are queued
  rt::ManualClock clock;
  rt::JobThread worker;  // outlives the scheduler, whose threads may be waiting on it
  std::unique_ptr<rt::Scheduler> scheduler = std::make_unique<rt::Scheduler>(clock);

  // A cooperative thread waiting on a job that holds until released.
  struct HeldWaiter {
    std::latch release{1};
    std::atomic<bool> started = false;
    bool answered = false;
    rt::Ref<Body> fiber;
  };
  void startHeldWaiter(HeldWaiter& w) {
    w.fiber = spawn([&w, this] {
      worker.run([&w] {
        w.started = true;
        w.release.wait();
      });
      w.answered = true;
    });
  }
};

TEST_F(JobThreadTest, JobsRunInOrderOnOneOtherThread) {
  std::vector<std::thread::id> ran;
  for (int i = 0; i < 3; ++i) ran.push_back(worker.run([] { return std::this_thread::get_id(); }));
  rt::Ref<Body> fiber =
      spawn([&] { ran.push_back(worker.run([] { return std::this_thread::get_id(); })); });
  ASSERT_TRUE(stepUntil(*scheduler, [&] { return fiber->State() == rt::Thread::NotRunning; }));
  ASSERT_EQ(ran.size(), 4u);
  EXPECT_NE(ran[0], std::this_thread::get_id());
  for (const std::thread::id& id : ran) EXPECT_EQ(id, ran[0]);
}

TEST_F(JobThreadTest, WhatAJobThrowsReachesItsCaller) {
  auto failing = []() -> int { throw rt::IOException("the disk went away", 5); };
  struct Caught {
    std::string kind, message;
    int number = 0;
  };
  auto call = [&] {
    Caught caught;
    try {
      worker.run(failing);
    } catch (const rt::RuntimeException& e) {
      caught = {e.className(), e.Message(), e.ErrorNumber()};
    }
    return caught;
  };
  Caught onMain = call(), onThread;
  rt::Ref<Body> fiber = spawn([&] { onThread = call(); });
  ASSERT_TRUE(stepUntil(*scheduler, [&] { return fiber->State() == rt::Thread::NotRunning; }));
  for (const Caught& caught : {onMain, onThread}) {
    EXPECT_EQ(caught.kind, "IOException");
    EXPECT_EQ(caught.message, "the disk went away");
    EXPECT_EQ(caught.number, 5);
  }
  EXPECT_EQ(worker.run([] { return 7; }), 7) << "the worker goes on after a failed job";
}

// A job blocked where no stop request reaches: a read of a pipe nobody writes to yet. It owns
// its input, and answers a result; both tell when and on which thread they go.
class Blocked {
 public:
  struct Owned {
    explicit Owned(Blocked& of) : of(of) {}
    ~Owned() {
      of.releasedOn = std::this_thread::get_id();
      ++of.released;
    }
    Blocked& of;
  };

  Blocked() {
    if (pipe(ends_) != 0) throw std::runtime_error("no pipe");
  }
  ~Blocked() {
    close(ends_[0]);
    close(ends_[1]);
  }
  Blocked(const Blocked&) = delete;
  Blocked& operator=(const Blocked&) = delete;

  // The job: it holds its input and reads until a byte comes.
  std::function<std::shared_ptr<Owned>()> job() {
    return [this, input = std::make_shared<Owned>(*this)] {
      reading = true;
      char byte = 0;
      while (read(ends_[0], &byte, 1) < 0 && errno == EINTR) {
      }
      returned = true;
      return std::make_shared<Owned>(*this);  // the result
    };
  }
  void unblock() const { ASSERT_EQ(write(ends_[1], "x", 1), 1); }

  std::atomic<bool> reading = false, returned = false;
  std::atomic<int> released = 0;  // the input, then the result
  std::thread::id releasedOn;

 private:
  int ends_[2] = {-1, -1};
};

// A withdrawn job, or one whose waiter unwinds, is abandoned: the waiter leaves at once while
// the job is still blocked, the job keeps what it owns until it returns, and its result is then
// dropped, all let go on the GUI thread.
enum class Leaving { withdrawn, unwound };
class Abandoning : public JobThreadTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(Abandoning, TheWaiterLeavesAtOnceAndTheJobKeepsItsInputsUntilItReturns) {
  Blocked blocked;
  bool answered = false, withdrawn = false;
  rt::Ref<Body> waiter = spawn([&] {
    try {
      worker.run(blocked.job());
      answered = true;
    } catch (const rt::JobWithdrawn&) {
      withdrawn = true;
    }
  });
  ASSERT_TRUE(settleUntil(
      *scheduler, [&] { return blocked.reading && waiter->State() == rt::Thread::Sleeping; }));
  if (GetParam() == Leaving::withdrawn) {
    worker.withdraw(*waiter);
    ASSERT_TRUE(settleUntil(*scheduler, [&] { return waiter->State() == rt::Thread::NotRunning; }));
    EXPECT_TRUE(withdrawn);
  } else {
    scheduler.reset();  // as the program quits: every cooperative thread unwinds
  }
  EXPECT_FALSE(answered);
  EXPECT_FALSE(blocked.returned) << "the waiter waited for the job";
  EXPECT_EQ(blocked.released, 0) << "the job lost its input while it ran";

  blocked.unblock();
  if (!scheduler) scheduler = std::make_unique<rt::Scheduler>(clock);
  ASSERT_TRUE(settleUntil(*scheduler, [&] { return blocked.released == 2; }))
      << "the input and the result are let go once the job is back";
  EXPECT_TRUE(blocked.returned);
  EXPECT_EQ(blocked.releasedOn, std::this_thread::get_id()) << "let go on the job's own thread";
  EXPECT_EQ(worker.run([] { return 1; }), 1) << "the worker goes on";
}

INSTANTIATE_TEST_SUITE_P(Ways, Abandoning, ::testing::Values(Leaving::withdrawn, Leaving::unwound),
                         [](const auto& info) {
                           return std::string(info.param == Leaving::withdrawn ? "Withdrawn"
                                                                               : "Unwound");
                         });

// Ending a job thread whose job is blocked in the kernel does not wait for it beyond a short
// bound: the thread is left to the process's end with its job and all it owns.
TEST_F(JobThreadTest, EndingWhileAJobIsBlockedLeavesTheThreadWithWhatItOwns) {
  Blocked blocked;
  auto ending = std::make_unique<rt::JobThread>();
  rt::Ref<Body> waiter = spawn([&] { ending->run(blocked.job()); });
  ASSERT_TRUE(settleUntil(
      *scheduler, [&] { return blocked.reading && waiter->State() == rt::Thread::Sleeping; }));
  scheduler.reset();
  EXPECT_FALSE(rt::JobThread::anyLeftRunning());
  ending.reset();  // returns: it would hang for good if it joined the blocked thread
  EXPECT_TRUE(rt::JobThread::anyLeftRunning());
  EXPECT_EQ(blocked.released, 0);
  blocked.unblock();
  ASSERT_TRUE(
      repeatUntil([&] { return blocked.returned.load(); }, [] { std::this_thread::yield(); }));
  EXPECT_EQ(blocked.released, 0) << "what a thread left running holds stays for good";
}

// A job thread that ended under a waiting cooperative thread would leave the waiter's round look
// and wake-up pointing into freed memory: its end stops the program instead.
TEST_F(JobThreadTest, EndingUnderAWaitingThreadStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        std::latch release{1};
        auto ending = std::make_unique<rt::JobThread>();
        rt::Ref<Body> waiter = spawn([&] { ending->run([&] { release.wait(); }); });
        if (settleUntil(*scheduler, [&] { return waiter->State() == rt::Thread::Sleeping; }))
          ending.reset();
      },
      "no cooperative thread waits on a job thread that ends");
}

TEST_F(JobThreadTest, AWaitingThreadIsWokenWhenItsJobEndsWithoutTimePassing) {
  HeldWaiter w;
  startHeldWaiter(w);
  ASSERT_TRUE(settleUntil(*scheduler, [&] { return w.started.load(); }));
  w.release.count_down();
  const auto before = clock.now();
  EXPECT_TRUE(settleUntil(*scheduler, [&] { return w.answered; }));
  EXPECT_EQ(clock.now(), before);
}

// Rounds also run outside the event loop, from the main context's own yields: there the call
// queued when the job ended is not delivered, and the waiter must wake all the same, at the
// first round after the end.
TEST_F(JobThreadTest, AWaitingThreadIsWokenAtTheFirstRoundAfterItsJobEvenOutsideTheEventLoop) {
  HeldWaiter w;
  startHeldWaiter(w);
  scheduler->yieldToNextThread();  // the waiter's turn: it hands the job over and sleeps
  ASSERT_TRUE(repeatUntil([&] { return w.started.load(); }, [] { std::this_thread::yield(); }));
  ASSERT_FALSE(w.answered);
  w.release.count_down();
  worker.run([] {});  // from the main context: over once the waiter's job is
  scheduler->yieldToNextThread();
  EXPECT_TRUE(w.answered) << "the waiter slept on after its job had ended";
  ASSERT_TRUE(stepUntil(*scheduler, [&] { return w.fiber->State() == rt::Thread::NotRunning; }));
}

TEST_F(JobThreadTest, AWithdrawnJobEndsAndItsCallerLearnsSo) {
  std::atomic<bool> running = false, queuedRan = false;
  const std::function<void()> spin = [&] {
    running = true;
    while (!rt::JobThread::shouldStop()) {
    }
  };
  const std::function<void()> queued = [&] { queuedRan = true; };
  auto caller = [&](const std::function<void()>& job, std::string& outcome) {
    return spawn([&job, &outcome, this] {
      try {
        worker.run(job);
        outcome = "answered";
      } catch (const rt::JobWithdrawn&) {
        outcome = "withdrawn";
      }
    });
  };
  std::string first, second;
  rt::Ref<Body> a = caller(spin, first), b = caller(queued, second);
  ASSERT_TRUE(
      settleUntil(*scheduler, [&] { return running && b->State() == rt::Thread::Sleeping; }));
  worker.withdraw(*b);  // queued behind the running one
  worker.withdraw(*a);  // running
  ASSERT_TRUE(settleUntil(*scheduler, [&] {
    return a->State() == rt::Thread::NotRunning && b->State() == rt::Thread::NotRunning;
  }));
  EXPECT_EQ(first, "withdrawn");
  EXPECT_EQ(second, "withdrawn");
  EXPECT_FALSE(queuedRan);
  EXPECT_EQ(worker.run([] { return 1; }), 1) << "the worker goes on";
}

TEST_F(JobThreadTest, AJobPastItsTimeIsAskedToStop) {
  const auto asked = [] { return rt::JobThread::shouldStop(); };
  EXPECT_FALSE(worker.run(asked));
  EXPECT_FALSE(worker.run(asked, 1h));
  EXPECT_TRUE(worker.run(asked, 0s));
  EXPECT_FALSE(rt::JobThread::shouldStop()) << "outside a job";
}

TEST_F(JobThreadTest, UnwindingAWaiterStopsItsRunningJob) {
  std::atomic<bool> running = false;
  rt::Ref<Body> fiber = spawn([&] {
    worker.run([&] {
      running = true;
      while (!rt::JobThread::shouldStop()) {
      }
    });
  });
  ASSERT_TRUE(settleUntil(*scheduler, [&] { return running.load(); }));
  scheduler.reset();  // as the program quits: the waiter unwinds once its job has ended
  EXPECT_EQ(worker.run([] { return 1; }), 1);
}

}  // namespace
