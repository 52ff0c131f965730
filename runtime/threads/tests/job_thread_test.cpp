// Jobs run on a worker thread while their caller waits: results and exceptions come back, and
// shutting down with jobs pending neither hangs nor leaves a job using a freed caller's stack.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Exceptions.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/tests/support/FunctionThread.h"

namespace {

using namespace std::chrono_literals;

// Steps virtual time until the condition holds; false when it never does (a generous bound).
bool stepUntil(rt::Scheduler& scheduler, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    scheduler.advance(1ms);
  }
  return true;
}

class JobThreadTest : public ::testing::Test {
 protected:
  rt::ManualClock clock;
  rt::JobThread worker;  // outlives the scheduler, whose threads may be waiting on it
  std::unique_ptr<rt::Scheduler> scheduler = std::make_unique<rt::Scheduler>(clock);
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

TEST_F(JobThreadTest, ShuttingDownWithJobsPendingNeitherHangsNorOutlivesTheCallers) {
  std::latch release(1);
  std::atomic<int> started = 0, running = 0, delivered = 0;
  // Each job writes into its caller's own locals, which go when the caller's stack unwinds.
  auto caller = [&] {
    std::vector<int> written;
    worker.run([&] {
      ++started;
      ++running;
      release.wait();
      for (int i = 0; i < 1000; ++i) written.push_back(i);
      --running;
    });
    ++delivered;
  };
  rt::Ref<Body> first = spawn(caller), second = spawn(caller);
  ASSERT_TRUE(stepUntil(*scheduler, [&] { return started > 0; }));
  release.count_down();
  scheduler.reset();  // unwinds both callers: one job is running, the other queued or running
  EXPECT_EQ(running, 0) << "a caller's stack went while its job still used it";
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(worker.run([] { return 1; }), 1);
}

}  // namespace
