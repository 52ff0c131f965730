#pragma once

#include <QtGlobal>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <boost/context/fiber.hpp>

#include "runtime/core/AddressSanitizer.h"
#include "runtime/core/Object.h"
#include "runtime/threads/Clock.h"

class QTimer;

namespace rt {

class ManualClock;
class Thread;
class Timer;

// Runs the cooperative threads and the timers on the GUI thread.
//
// A pass fires the timers that are due (on the main context), wakes the sleepers that are due
// (in wake-up order) and then gives every ready thread one turn, round-robin: a turn lasts
// until the thread yields, sleeps or returns. Between passes the Qt event loop handles input
// and painting, so the main context gets a turn after every round. The main context itself
// may yield too: YieldToNextThread there runs one round of the ready threads and returns.
//
// The normal scheduler follows the steady clock and drives itself from the Qt event loop with
// a single-shot QTimer. A scheduler made over a ManualClock is stepped by its owner instead
// (runPass, runUntilIdle, advance): the virtual time of tests.
//
// The newest scheduler is the current one; schedulers must be destroyed in reverse order of
// construction, on the main context. Destroying one unwinds its parked threads' stacks.
class Scheduler {
 public:
  // Each unit of a thread's Priority is worth this much of a time slice.
  static constexpr Clock::Time SliceUnit = std::chrono::milliseconds(1);
  // Room for deep library code on a thread, OpenGL shader compilation included. Pages are only
  // committed when touched; a guard page catches an overflow.
  static constexpr std::size_t StackSize = 8u << 20;

  Scheduler();
  explicit Scheduler(ManualClock& clock);
  Q_DISABLE_COPY_MOVE(Scheduler)
  ~Scheduler();

  // The current scheduler; raises RuntimeException when there is none.
  static Scheduler& current();
  static Scheduler* currentOrNull() noexcept;

  const Clock& clock() const noexcept { return clock_; }

  // The thread now executing, nullptr on the main context.
  Thread* currentThread() const noexcept { return current_; }

  // On a thread: lets every other ready thread have its turn first. On the main context: gives
  // every ready thread one turn now.
  void yieldToNextThread();
  // Like yieldToNextThread, but only once the running context's time slice is spent.
  void yieldPoint();

  // One pass (from the main context; a thread's call does nothing). Answers whether any timer
  // fired or any thread ran.
  bool runPass();
  // Passes until no thread is ready and nothing is due. Main context only.
  void runUntilIdle();
  // ManualClock only: moves the clock forward by `by`, stopping at each wake-up and timer in
  // time order to run what is due.
  void advance(Clock::Time by);

  // A look taken on the main context at the start of every round, before the due sleepers
  // wake: a thread that sleeps until something on another OS thread has happened is woken
  // from it (by Sleep(0)) at the first round after, whatever runs that round. A call queued to
  // the event loop would only come once the loop runs again, and rounds also run from the main
  // context's own yields. The key removes it; its owner removes it before it goes.
  void addRoundLook(const void* key, std::function<void()> look);
  void removeRoundLook(const void* key);

 private:
  friend class Thread;
  friend class Timer;
  using Key = std::pair<Clock::Time, unsigned long long>;

  void start(Thread& thread);
  void sleep(Thread& thread, Clock::Time duration);
  void arm(Timer& timer, Clock::Time due);
  void disarm(Timer& timer);
  void kill(Thread& thread);
  void unwind(Thread& thread);
  // Stops the program when called on another OS thread than the scheduler's own.
  void onOwnThread() const noexcept;

  bool runRound();
  bool fireDueTimers();
  void wakeDueSleepers();
  void resume(Thread& thread);
  void runBody(Thread& thread);
  void finish(Thread& thread);
  void switchToMain();
  void enterFiber(Thread& thread);
  void destroyFiber(Thread& thread);
  void park(Thread& thread, Clock::Time wakeAt);
  void refuseBeneathDispatch() const;
  bool hasDueWork() const;
  std::optional<Clock::Time> nextDeadline() const;
  void reschedule();

  Clock& clock_;
  ManualClock* manual_ = nullptr;
  const std::thread::id thread_ = std::this_thread::get_id();  // the OS thread that made it
  std::unique_ptr<QTimer> driver_;
  Scheduler* previous_ = nullptr;

  std::vector<Ref<Thread>> live_;  // started threads whose bodies have not returned
  std::deque<Thread*> ready_;
  std::map<Key, Thread*> sleepers_;
  std::map<Key, Timer*> timers_;
  std::vector<std::pair<const void*, std::function<void()>>> looks_;
  unsigned long long sequence_ = 0;

  Thread* current_ = nullptr;
  boost::context::fiber main_;  // the main context, while a thread runs
  Clock::Time sliceStart_{0};
  Clock::Time mainSliceStart_{0};
  int depth_ = 0;  // passes and rounds under way on the main context
  bool unwinding_ = false;
  void* mainTsanFiber_ = nullptr;  // the main context, to the thread sanitizer
#if defined(RT_ADDRESS_SANITIZER)
  const void* mainStackBottom_ = nullptr;
  std::size_t mainStackSize_ = 0;
#endif
};

// Marks a Qt dispatch under way on the running context (an event delivered, a signal's or a
// callback's handler run) for its lifetime. A cooperative thread never switches away beneath
// one: unwinding it from there, were it killed, would pass through Qt's frames, which do not
// allow exceptions. Its explicit yields (YieldToNextThread, Sleep) raise RuntimeException there,
// and its yield points do not switch. The main context is not held back: its yields run the
// threads on their own stacks.
class QtDispatchScope {
 public:
  QtDispatchScope() noexcept;
  ~QtDispatchScope();
  Q_DISABLE_COPY_MOVE(QtDispatchScope)

 private:
  int* depth_;  // the counter of the context it began on, which is still running at its end
};

// Raises RuntimeException on a cooperative thread: `what` (a modal loop, say) is for the main
// context only. On a thread it would hold every other thread back for its length and keep Qt's
// frames on the thread's stack.
void requireMainContext(const char* what);

// A yield point of a loop: switches only when the running context's time slice is spent.
inline void yieldPoint() {
  if (Scheduler* scheduler = Scheduler::currentOrNull()) scheduler->yieldPoint();
}

}  // namespace rt
