/*
 * Drives timers under a manual clock, where scheduler.advance moves virtual time forward and runs
 * whatever falls due, so the times read from clock.now() are exact. The tests pin down single and
 * repeating firing times, which mode changes re-arm a timer, actions that change their own timer,
 * timers whose last reference is dropped, ordering against sleeping threads, and refusals of bad
 * modes or of arming with no scheduler.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/Timer.h"

namespace {

using namespace std::chrono_literals;
using Times = std::vector<rt::Clock::Time>;

class TimerTest : public ::testing::Test {
 protected:
  // A timer whose action records the virtual time of each firing.
  rt::Ref<rt::Timer> recording(int mode, int period, Times& fired) {
    rt::Ref<rt::Timer> timer = rt::New<rt::Timer>();
    timer->setPeriod(period);
    timer->Action.attach([this, &fired] { fired.push_back(clock.now()); });
    // The mode goes last because setting it is what arms the timer, so the period and action must
    // already be in place.
    timer->setMode(mode);
    return timer;
  }

  rt::ManualClock clock;
  // Declared after clock so the clock exists when the scheduler is built over it.
  rt::Scheduler scheduler{clock};
};

TEST_F(TimerTest, SingleShotFiresOnceAndReadsModeOff) {
  Times fired;
  int modeInAction = -1;
  rt::Ref<rt::Timer> timer = rt::New<rt::Timer>();
  timer->setPeriod(50);
  timer->Action.attach([&] {
    fired.push_back(clock.now());
    modeInAction = timer->Mode();
  });
  timer->setMode(rt::Timer::Single);
  // One millisecond short of the 50 ms period, so nothing may fire yet.
  scheduler.advance(49ms);
  EXPECT_TRUE(fired.empty());
  scheduler.advance(1000ms);
  EXPECT_EQ(fired, Times{50ms});
  // A single shot already reads Off while its own action runs.
  EXPECT_EQ(modeInAction, rt::Timer::Off);
  EXPECT_EQ(timer->Mode(), rt::Timer::Off);
}

TEST_F(TimerTest, RepeatingFiresEveryPeriodUntilSwitchedOff) {
  Times fired;
  rt::Ref<rt::Timer> timer = recording(rt::Timer::Multiple, 150, fired);
  // 450 ms is exactly three periods of 150, and a firing due at the very end of an advance still
  // runs.
  scheduler.advance(450ms);
  EXPECT_EQ(fired, (Times{150ms, 300ms, 450ms}));
  timer->setMode(rt::Timer::Off);
  scheduler.advance(1000ms);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimerTest, OffThenOnRestartsButRepeatingAModeDoesNot) {
  Times debounced, steady;
  rt::Ref<rt::Timer> restarted = recording(rt::Timer::Off, 50, debounced);
  rt::Ref<rt::Timer> kept = recording(rt::Timer::Single, 50, steady);
  // The calls land at 0, 20 and 40 ms: restarted is re-armed each time, last at 40, while kept
  // stays armed from 0 and fires at 50.
  for (int call = 0; call < 3; ++call) {
    restarted->setMode(rt::Timer::Off);
    restarted->setMode(rt::Timer::Single);
    kept->setMode(rt::Timer::Single);
    scheduler.advance(20ms);
  }
  scheduler.advance(200ms);
  EXPECT_EQ(debounced, Times{90ms});  // 50 ms after the third call
  EXPECT_EQ(steady, Times{50ms});
}

TEST_F(TimerTest, ActionMayReArmOrRetimeItsOwnTimer) {
  Times fired;
  rt::Ref<rt::Timer> timer = rt::New<rt::Timer>();
  timer->setPeriod(10);
  timer->Action.attach([&] {
    fired.push_back(clock.now());
    if (fired.size() == 1) timer->setMode(rt::Timer::Single);  // a single shot armed again
    if (fired.size() == 2) {
      timer->setMode(rt::Timer::Multiple);
      timer->setPeriod(30);
    }
  });
  timer->setMode(rt::Timer::Single);
  scheduler.advance(100ms);
  // First shot at 10, the re-armed single at 20, then repeating every 30 at 50 and 80; the next
  // one due, at 110, lies past the 100 ms advance.
  EXPECT_EQ(fired, (Times{10ms, 20ms, 50ms, 80ms}));
}

TEST_F(TimerTest, FreedTimersNeverFire) {
  int fired = 0;
  rt::Ref<rt::Timer> armed = rt::New<rt::Timer>();
  armed->Action.attach([&] { ++fired; });
  armed->setMode(rt::Timer::Multiple);
  // Dropped before its first firing, so it must never run.
  armed = nullptr;
  // A timer whose action drops the last reference to it.
  rt::Ref<rt::Timer> self = rt::New<rt::Timer>();
  self->setPeriod(5);
  self->Action.attach([&] {
    ++fired;
    // The last reference goes after the first firing at 5 ms; a count of 1 shows that no later
    // firing happens.
    self = nullptr;
  });
  self->setMode(rt::Timer::Multiple);
  scheduler.advance(5000ms);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, TimersAndSleepersRunInTimeOrderOnTheMainContext) {
  std::vector<std::string> log;
  bool actionOnMain = true;
  struct Sleeper : rt::Thread {
    explicit Sleeper(std::function<void()> body) : body(std::move(body)) {}
    void Event_Run() override { body(); }
    std::function<void()> body;
  };
  auto note = [&](const char* what) {
    log.push_back(what);
    // Only timer actions go through note, so this checks that each of them ran with no current
    // thread.
    actionOnMain = actionOnMain && rt::Scheduler::current().currentThread() == nullptr;
  };
  rt::Ref<rt::Timer> first = rt::New<rt::Timer>(), second = rt::New<rt::Timer>();
  first->setPeriod(10);
  second->setPeriod(10);
  first->Action.attach([&] { note("first"); });
  second->Action.attach([&] { note("second"); });
  rt::Ref<Sleeper> thread = rt::New<Sleeper>([&] {
    second->setMode(rt::Timer::Single);  // armed by a thread, still fired on the main context
    rt::Scheduler::current().currentThread()->Sleep(5);
    log.push_back("wake 5");
    rt::Scheduler::current().currentThread()->Sleep(10);
    log.push_back("wake 15");
  });
  first->setMode(rt::Timer::Single);
  thread->Run();
  scheduler.advance(100ms);
  // The thread wakes at 5; both timers fall due at 10, first ahead of second, which was armed
  // later inside the thread; the thread wakes again at 15.
  EXPECT_EQ(log, (std::vector<std::string>{"wake 5", "first", "second", "wake 15"}));
  EXPECT_TRUE(actionOnMain);
}

TEST_F(TimerTest, ModeOutsideTheScaleIsRefused) {
  rt::Timer timer;
  EXPECT_THROW(timer.setMode(3), rt::InvalidArgumentException);
  EXPECT_THROW(timer.setMode(-1), rt::InvalidArgumentException);
  EXPECT_EQ(timer.Mode(), rt::Timer::Off);
}

TEST(TimerWithoutScheduler, AFailedStartLeavesTheTimerOff) {
  auto timer = rt::New<rt::Timer>();
  // No scheduler exists yet, so arming throws and the mode stays Off.
  EXPECT_THROW(timer->setMode(rt::Timer::Single), rt::RuntimeException);
  EXPECT_EQ(timer->Mode(), rt::Timer::Off);
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  int fired = 0;
  timer->Action.attach([&fired] { ++fired; });
  timer->setMode(rt::Timer::Single);
  // Advances by the default period, never set here, so exactly one shot falls due.
  scheduler.advance(std::chrono::milliseconds(timer->Period()));
  EXPECT_EQ(fired, 1);
}

}  // namespace
