#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Exceptions.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/tests/support/FunctionThread.h"

#if defined(RT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using namespace std::chrono_literals;

void yieldNow() {
  rt::Scheduler::current().yieldToNextThread();
}

// Counts its end: a thread's stack unwound past it.
struct Guard {
  explicit Guard(int* count) : count(count) {}
  ~Guard() { ++*count; }
  int* count;
};

class ThreadTest : public ::testing::Test {
 protected:
  rt::ManualClock clock;
  rt::Scheduler scheduler{clock};
};

TEST_F(ThreadTest, ThreadsSwitchOnlyAtYieldsInRoundRobin) {
  constexpr int kThreads = 8, kTurns = 40;
  std::vector<int> log;
  std::vector<rt::Ref<Body>> threads;
  for (int id = 0; id < kThreads; ++id) {
    threads.push_back(spawn([&log, id] {
      for (int turn = 0; turn < kTurns; ++turn) {
        // The clock stands still, so these yield points never find a slice spent.
        for (int step = 0; step < 3; ++step) {
          log.push_back(id);
          rt::yieldPoint();
        }
        yieldNow();
      }
    }));
  }
  scheduler.runUntilIdle();
  ASSERT_EQ(log.size(), std::size_t{kThreads * kTurns * 3});
  for (std::size_t i = 0; i < log.size(); ++i) {
    ASSERT_EQ(log[i], static_cast<int>(i / 3 % kThreads)) << "at " << i;
  }
}

TEST_F(ThreadTest, YieldPointsHonourPriorityTimeSlices) {
  // Each step costs 1 ms of virtual time; a slice lasts Priority ms.
  std::string log;
  auto worker = [&](char name, int steps) {
    return [&log, this, name, steps] {
      for (int i = 0; i < steps; ++i) {
        clock.advance(1ms);
        log += name;
        rt::yieldPoint();
      }
    };
  };
  rt::Ref<Body> a = spawn(worker('a', 12), 5);
  rt::Ref<Body> b = spawn(worker('b', 3), 1);
  rt::Ref<Body> c = spawn(worker('c', 12), 10);
  scheduler.runUntilIdle();
  EXPECT_EQ(log, "aaaaabccccccccccaaaaabccaab");
}

TEST_F(ThreadTest, PriorityChangeTakesEffectAtTheNextSlice) {
  std::string log;
  rt::Ref<Body> a;
  a = spawn([&] {
    for (int i = 0; i < 6; ++i) {
      clock.advance(1ms);
      log += 'a';
      if (i == 1) a->setPriority(1);
      rt::yieldPoint();
    }
  });
  rt::Ref<Body> b = spawn([&] {
    for (int i = 0; i < 4; ++i) {
      log += 'b';
      yieldNow();
    }
  });
  scheduler.runUntilIdle();
  EXPECT_EQ(log, "aababababa");
}

TEST_F(ThreadTest, StateFollowsTheLifeOfTheBody) {
  int runs = 0;
  std::vector<int> seen;
  rt::Ref<Body> thread = rt::New<Body>([&] {
    ++runs;
    seen.push_back(rt::Scheduler::current().currentThread()->State());
    rt::Scheduler::current().currentThread()->Sleep(10);
  });
  EXPECT_EQ(thread->State(), rt::Thread::NotRunning);
  thread->Run();
  EXPECT_EQ(thread->State(), rt::Thread::Running);  // at once, before the body runs
  EXPECT_EQ(runs, 0);
  EXPECT_THROW(thread->Run(), rt::RuntimeException);
  scheduler.runPass();
  EXPECT_EQ(thread->State(), rt::Thread::Sleeping);
  scheduler.advance(10ms);
  EXPECT_EQ(thread->State(), rt::Thread::NotRunning);
  thread->Run();  // a thread object runs again once its body has returned
  scheduler.advance(10ms);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(seen, (std::vector<int>{rt::Thread::Running, rt::Thread::Running}));
}

TEST_F(ThreadTest, CurrentThreadIsNilOnTheMainContext) {
  EXPECT_EQ(scheduler.currentThread(), nullptr);
  rt::Thread* inside = nullptr;
  rt::Ref<Body> thread = spawn([&] { inside = rt::Scheduler::current().currentThread(); });
  scheduler.runUntilIdle();
  EXPECT_EQ(inside, thread.get());
  EXPECT_EQ(scheduler.currentThread(), nullptr);
}

// The render thread and the pool's workers run code that also runs on the cooperative threads
// (a yield point in a loop, a look for the waiting thread): there it must find no scheduler, not
// the one the main thread is running, whose state it would change under it.
TEST_F(ThreadTest, AnotherOSThreadFindsNoScheduler) {
  rt::Scheduler* seen = &scheduler;
  std::thread([&] {
    seen = rt::Scheduler::currentOrNull();
    rt::yieldPoint();
  }).join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(rt::Scheduler::currentOrNull(), &scheduler);
}

TEST_F(ThreadTest, MainContextYieldGivesEachReadyThreadOneTurn) {
  std::vector<int> turns(2, 0);
  std::vector<rt::Ref<Body>> threads;
  for (int id = 0; id < 2; ++id) {
    threads.push_back(spawn([&turns, id] {
      for (int i = 0; i < 3; ++i) {
        ++turns[id];
        yieldNow();
      }
    }));
  }
  yieldNow();  // on the main context
  EXPECT_EQ(turns, (std::vector<int>{1, 1}));
  // A main-context yield point runs a round only once the main slice is spent.
  rt::yieldPoint();
  EXPECT_EQ(turns, (std::vector<int>{1, 1}));
  clock.advance(rt::Scheduler::SliceUnit * rt::Thread::DefaultPriority);
  rt::yieldPoint();
  EXPECT_EQ(turns, (std::vector<int>{2, 2}));
}

TEST_F(ThreadTest, SleepersWakeInTimeOrderOnTheVirtualClock) {
  std::vector<std::pair<std::string, rt::Clock::Time>> woke;
  std::vector<rt::Ref<Body>> threads;
  struct Sleeper {
    std::string name;
    int ms;
  };
  for (const Sleeper& s : {Sleeper{"30", 30}, {"10a", 10}, {"20", 20}, {"10b", 10}}) {
    threads.push_back(spawn([&woke, this, s] {
      rt::Scheduler::current().currentThread()->Sleep(s.ms);
      woke.emplace_back(s.name, clock.now());
    }));
  }
  scheduler.advance(9ms);
  EXPECT_TRUE(woke.empty());
  EXPECT_EQ(threads[1]->State(), rt::Thread::Sleeping);
  scheduler.advance(100ms);
  using W = std::vector<std::pair<std::string, rt::Clock::Time>>;
  EXPECT_EQ(woke, (W{{"10a", 10ms}, {"10b", 10ms}, {"20", 20ms}, {"30", 30ms}}));
}

TEST_F(ThreadTest, SleepOfAnotherThreadDelaysIt) {
  rt::Clock::Time ranAt{-1};
  rt::Ref<Body> thread = spawn([&] { ranAt = clock.now(); });
  thread->Sleep(25);  // from the main context, before its first turn
  EXPECT_EQ(thread->State(), rt::Thread::Sleeping);
  scheduler.advance(40ms);
  EXPECT_EQ(ranAt, 25ms);
}

TEST_F(ThreadTest, SleepOfZeroIsAYield) {
  std::string log;
  rt::Ref<Body> a = spawn([&] {
    log += 'a';
    rt::Scheduler::current().currentThread()->Sleep(0);
    log += 'a';
  });
  rt::Ref<Body> b = spawn([&] { log += 'b'; });
  scheduler.runUntilIdle();
  EXPECT_EQ(log, "aba");
}

TEST_F(ThreadTest, ThreadIsFreedWhenItsBodyReturnsAndNoReferenceIsLeft) {
  bool freed = false;
  struct Probe : Body {
    Probe(bool* freed) : Body([] {}), freed(freed) {}
    ~Probe() override { *freed = true; }
    bool* freed;
  };
  rt::New<Probe>(&freed)->Run();  // only the scheduler holds it now
  EXPECT_FALSE(freed);
  scheduler.runUntilIdle();
  EXPECT_TRUE(freed);
}

TEST_F(ThreadTest, StackHasRoomForDeepLibraryCode) {
  // Shader compilation in a software OpenGL driver runs deep; a thread must hold a few MiB.
  constexpr std::size_t kUse = 4u << 20;
  static_assert(kUse < rt::Scheduler::StackSize);
  unsigned sum = 0;
  rt::Ref<Body> thread = spawn([&] {
    volatile unsigned char frame[kUse];
    for (std::size_t i = 0; i < kUse; i += 4096) frame[i] = static_cast<unsigned char>(i >> 12);
    for (std::size_t i = 0; i < kUse; i += 4096) sum += frame[i];
  });
  scheduler.runUntilIdle();
  EXPECT_EQ(sum, 4u * (255u * 256u / 2u));  // 1024 pages marked 0..255 four times over
}

// Threads started by a thread that has ended before they run: the one that finishes and the one
// its scheduler unwinds leave their stacks as cleanly as any other, with the sanitizer's fake
// stacks on (test.sh), where nothing of a fiber may lie in the fake stack of the one that made it.
TEST(Scheduler, ThreadsOutliveTheThreadThatStartedThem) {
  rt::ManualClock clock;
  auto scheduler = std::make_unique<rt::Scheduler>(clock);
  int unwound = 0;
  bool finished = false;
  std::vector<rt::Ref<Body>> children;
  rt::Ref<Body> parent = spawn([&] {
    children.push_back(spawn([&] { finished = true; }));
    children.push_back(spawn([&] {
      Guard guard(&unwound);
      for (;;) yieldNow();
    }));
  });
  scheduler->runPass();  // the parent ends
  EXPECT_EQ(parent->State(), rt::Thread::NotRunning);
  scheduler->runPass();
  EXPECT_TRUE(finished);
  scheduler.reset();
  EXPECT_EQ(unwound, 1);
  for (const rt::Ref<Body>& child : children) EXPECT_EQ(child->State(), rt::Thread::NotRunning);
}

TEST(Scheduler, DestroyingItUnwindsParkedThreads) {
  rt::ManualClock clock;
  auto scheduler = std::make_unique<rt::Scheduler>(clock);
  int unwound = 0;
  bool swallowed = false;
  rt::Ref<Body> ready = spawn([&] {
    Guard guard(&unwound);
    for (;;) yieldNow();
  });
  rt::Ref<Body> sleeping = spawn([&] {
    Guard guard(&unwound);
    try {
      rt::Scheduler::current().currentThread()->Sleep(1000);
    } catch (...) {
      rt::rethrowIfUnwinding();
      swallowed = true;
    }
  });
  scheduler->runPass();
  bool started = false;
  rt::Ref<Body> neverRan = spawn([&] { started = true; });

  scheduler.reset();
  EXPECT_EQ(unwound, 2);
  EXPECT_FALSE(swallowed);
  EXPECT_FALSE(started);
  for (const rt::Ref<Body>& t : {ready, sleeping, neverRan}) {
    EXPECT_EQ(t->State(), rt::Thread::NotRunning);
  }
  EXPECT_EQ(ready->refCount(), 1);  // the scheduler let go
  EXPECT_THROW(rt::Scheduler::current(), rt::RuntimeException);
}

// Kill ends a ready, a sleeping and a never-run thread at once, unwinding their stacks, and
// leaves the others running; a killed thread can run again.
TEST_F(ThreadTest, KillUnwindsAThreadAndLeavesTheOthersRunning) {
  int unwound = 0, otherTurns = 0;
  rt::Ref<Body> ready = spawn([&] {
    Guard guard(&unwound);
    for (;;) yieldNow();
  });
  rt::Ref<Body> sleeping = spawn([&] {
    Guard guard(&unwound);
    rt::Scheduler::current().currentThread()->Sleep(1000);
  });
  rt::Ref<Body> other = spawn([&] {
    for (int i = 0; i < 5; ++i, ++otherTurns) yieldNow();
  });
  scheduler.runPass();
  bool started = false;
  rt::Ref<Body> neverRan = spawn([&] { started = true; });
  for (Body* t : {ready.get(), sleeping.get(), neverRan.get()}) t->Kill();
  EXPECT_EQ(unwound, 2);
  EXPECT_FALSE(started);
  for (Body* t : {ready.get(), sleeping.get(), neverRan.get()}) {
    EXPECT_EQ(t->State(), rt::Thread::NotRunning);
    EXPECT_EQ(t->refCount(), 1);  // the scheduler let go
  }
  scheduler.advance(2000ms);
  EXPECT_EQ(otherTurns, 5);
  EXPECT_FALSE(started);
  neverRan->Run();
  scheduler.runUntilIdle();
  EXPECT_TRUE(started);
}

// A catch-all that begins with rethrowIfUnwinding handles whatever the work raises, yet a kill
// unwinds the thread parked inside it, past the handler and what follows it.
TEST_F(ThreadTest, AKillUnwindsAThreadParkedInsideACatchAll) {
  int handled = 0, carriedOn = 0, unwound = 0;
  auto guarded = [&](void (*work)()) {
    Guard guard(&unwound);
    try {
      work();
    } catch (...) {
      rt::rethrowIfUnwinding();
      ++handled;
    }
    ++carriedOn;
  };
  rt::Ref<Body> failing = spawn([&] { guarded([] { throw rt::RuntimeException("no"); }); });
  rt::Ref<Body> parked =
      spawn([&] { guarded([] { rt::Scheduler::current().currentThread()->Sleep(1000); }); });
  scheduler.runPass();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(carriedOn, 1);
  ASSERT_EQ(parked->State(), rt::Thread::Sleeping);
  parked->Kill();
  EXPECT_EQ(parked->State(), rt::Thread::NotRunning);
  EXPECT_EQ(unwound, 2);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(carriedOn, 1);
}

TEST_F(ThreadTest, OnlyTheMainContextKills) {
  rt::Ref<Body> victim = spawn([] {
    for (;;) yieldNow();
  });
  bool refused = false;
  rt::Ref<Body> killer = spawn([&] {
    try {
      victim->Kill();
    } catch (const rt::RuntimeException&) {
      refused = true;
    }
  });
  scheduler.runPass();
  EXPECT_TRUE(refused);
  EXPECT_EQ(victim->State(), rt::Thread::Running);
  victim->Kill();
}

// Beneath a Qt dispatch a thread never switches away: its explicit yields raise and leave it
// running, its yield points let the slice run long; once the dispatch is over, each switches
// again. Nothing else runs meanwhile.
TEST_F(ThreadTest, AThreadNeverSwitchesAwayBeneathAQtDispatch) {
  const struct {
    const char* yield;
    bool raises;
    std::function<void()> call;
  } cases[] = {
      {"YieldToNextThread", true, [] { yieldNow(); }},
      {"Sleep", true, [] { rt::Scheduler::current().currentThread()->Sleep(10); }},
      {"a yield point with its slice spent", false,
       [this] {
         clock.advance(1s);
         rt::yieldPoint();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yield);
    std::string log;
    bool raised = false;
    rt::Ref<Body> other = spawn([&] {
      for (int i = 0; i < 3; ++i) {
        log += 'o';
        yieldNow();
      }
    });
    rt::Ref<Body> caller = spawn([&] {
      {
        const rt::QtDispatchScope dispatch;
        log += '[';
        try {
          c.call();
        } catch (const rt::RuntimeException&) {
          raised = true;
        }
        log += ']';
      }
      c.call();  // outside, it switches
      log += 'c';
    });
    scheduler.advance(1s);
    EXPECT_EQ(raised, c.raises);
    EXPECT_EQ(log.substr(0, 4), "o[]o") << log;  // the other's turn came after the dispatch
    EXPECT_NE(log.find('c'), std::string::npos) << log;
    EXPECT_EQ(caller->State(), rt::Thread::NotRunning);
  }
}

// The main context beneath a dispatch still yields: the threads run on their own stacks.
TEST_F(ThreadTest, TheMainContextYieldsBeneathAQtDispatch) {
  int turns = 0;
  rt::Ref<Body> thread = spawn([&] { ++turns; });
  const rt::QtDispatchScope dispatch;
  yieldNow();
  EXPECT_EQ(turns, 1);
}

// Modal loops are for the main context.
TEST_F(ThreadTest, RequireMainContextRefusesOnAThread) {
  bool refused = false;
  rt::Ref<Body> thread = spawn([&] {
    try {
      rt::requireMainContext("A modal dialog");
    } catch (const rt::RuntimeException&) {
      refused = true;
    }
  });
  scheduler.runUntilIdle();
  EXPECT_TRUE(refused);
  EXPECT_NO_THROW(rt::requireMainContext("A modal dialog"));
}

// However a thread ends, its stack is handed back with none of the sanitizer's marks on it: the
// sanitizer does not see the stack unmapped, and whatever is mapped there next would trip them.
// The body marks the deep end of its own stack, as the redzones of frames that never return do.
TEST(Scheduler, StacksAreHandedBackWithNoPoisonedByte) {
#if !defined(RT_ADDRESS_SANITIZER)
  GTEST_SKIP() << "only the address sanitizer marks memory";
#else
  constexpr std::size_t kMarked = 64u << 10;
  const struct {
    const char* end;
    bool parks;
    std::function<void(std::unique_ptr<rt::Scheduler>&, Body&)> finish;
  } cases[] = {
      {"its body returns", false, [](auto& scheduler, Body&) { scheduler->runUntilIdle(); }},
      {"it is killed while asleep", true,
       [](auto& scheduler, Body& thread) {
         scheduler->runPass();
         thread.Kill();
       }},
      {"its scheduler goes while it sleeps", true,
       [](auto& scheduler, Body&) {
         scheduler->runPass();
         scheduler.reset();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    rt::ManualClock clock;
    auto scheduler = std::make_unique<rt::Scheduler>(clock);
    std::pair<const void*, std::size_t> stack{};
    rt::Ref<Body> thread = spawn([&] {
      stack = rt::Scheduler::current().currentThread()->StackBounds();
      ASAN_POISON_MEMORY_REGION(static_cast<const char*>(stack.first) + kMarked, kMarked);
      if (c.parks) rt::Scheduler::current().currentThread()->Sleep(1000);
    });
    c.finish(scheduler, *thread);
    EXPECT_EQ(thread->State(), rt::Thread::NotRunning);
    ASSERT_NE(stack.first, nullptr);
    ASSERT_GE(stack.second, rt::Scheduler::StackSize);
    EXPECT_EQ(__asan_region_is_poisoned(const_cast<void*>(stack.first), stack.second), nullptr);
  }
#endif
}

TEST(Scheduler, RunNeedsAScheduler) {
  rt::Ref<Body> thread = rt::New<Body>([] {});
  EXPECT_THROW(thread->Run(), rt::RuntimeException);
  EXPECT_EQ(thread->State(), rt::Thread::NotRunning);
}

}  // namespace
