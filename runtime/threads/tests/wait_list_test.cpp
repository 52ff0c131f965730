// Cooperative threads waiting on a list: all wake at wakeAll or at the list's end, a killed
// waiter leaves the list, and a woken one never touches the list again, so the list can go with
// the stack that held it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/Exceptions.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/WaitList.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/StepUntil.h"

namespace {

class WaitListTest : public ::testing::Test {
 protected:
  rt::ManualClock clock;
  rt::Scheduler scheduler{clock};

  bool allEnded(const std::vector<rt::Ref<Body>>& threads) {
    return stepUntil(scheduler, [&] {
      for (const auto& t : threads)
        if (t->State() != rt::Thread::NotRunning) return false;
      return true;
    });
  }
};

TEST_F(WaitListTest, WaitersSleepUntilWokenAllAtOnce) {
  // Woken by wakeAll, or by the end of a list made on the stack of the thread they wait for.
  for (const bool byEnd : {false, true}) {
    auto list = std::make_optional<rt::WaitList>();
    int woken = 0;
    std::vector<rt::Ref<Body>> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.push_back(spawn([&] {
        list->wait();
        ++woken;
      }));
    scheduler.advance(std::chrono::hours(1));
    EXPECT_EQ(woken, 0) << byEnd;
    if (byEnd)
      list.reset();
    else
      list->wakeAll();
    ASSERT_TRUE(allEnded(waiters)) << byEnd;
    EXPECT_EQ(woken, 3) << byEnd;
  }
}

TEST_F(WaitListTest, AKilledWaiterLeavesTheList) {
  rt::WaitList list;
  int woken = 0;
  rt::Ref<Body> killed = spawn([&] { list.wait(); });
  rt::Ref<Body> kept = spawn([&] {
    list.wait();
    ++woken;
  });
  scheduler.advance(std::chrono::milliseconds(1));
  killed->Kill();
  list.wakeAll();  // the killed thread's entry would be a stack that is gone
  ASSERT_TRUE(allEnded({killed, kept}));
  EXPECT_EQ(woken, 1);
}

TEST_F(WaitListTest, TheMainContextCannotWait) {
  rt::WaitList list;
  EXPECT_THROW(list.wait(), rt::RuntimeException);
}

}  // namespace
