#pragma once

#include <QtGlobal>
#include <boost/context/fiber.hpp>
#include <cstddef>
#include <exception>
#include <utility>

#include "runtime/core/AddressSanitizer.h"
#include "runtime/core/Object.h"
#include "runtime/threads/Clock.h"

namespace rt {

class Scheduler;

// A cooperative thread: a fiber with its own stack on the GUI thread. It runs only between
// yield points (Sleep, YieldToNextThread, yieldPoint()), so its body may call window and grid
// methods directly and share plain fields with the main context without locks.
//
// Subclass it and override Event_Run (the body); Run starts it. Create threads with rt::New:
// the scheduler holds a reference to a running thread, and the object is freed when its body
// has returned and the last reference is gone.
//
// Rules for bodies: never run a nested event loop (the runtime's modal dialogs refuse), never
// yield from inside a Qt event handler or callback the body set off (the scheduler refuses, see
// QtDispatchScope), and never yield inside a catch block (the C++ runtime keeps one stack of
// caught exceptions per OS thread, which fibers share). A catch-all that a yield can reach begins
// with rethrowIfUnwinding(): a killed thread, or one whose scheduler goes, is unwound from where it
// is parked by an exception that no handler may stop.
class Thread : public Object {
 public:
  // The values of State. (2, suspended, and 1, waiting on a lock, have no use here.)
  static constexpr int Running = 0;
  static constexpr int Sleeping = 3;
  static constexpr int NotRunning = 4;

  static constexpr int DefaultPriority = 5;

  Thread() = default;
  Q_DISABLE_COPY_MOVE(Thread)
  ~Thread() override = default;

  // Starts the body on the current scheduler. State is Running when this returns; the body
  // first runs at the scheduler's next pass. A thread runs again once its body has returned.
  void Run();

  // Running (started, whether executing or ready), Sleeping, or NotRunning.
  int State() const noexcept { return state_; }

  // The time slice that yieldPoint() grants: Priority times the scheduler's slice unit (at
  // least one unit). Every ready thread gets one turn per pass, so priority buys time, not turns.
  int Priority() const noexcept { return priority_; }
  void setPriority(int priority) noexcept { priority_ = priority; }

  // Puts the thread to sleep for at least `ms` milliseconds. On the running thread this
  // switches away at once (a sleep of 0 or less is a plain yield); on a thread that is ready or
  // already asleep it sets the wake-up time; on a thread that is not running it does nothing.
  void Sleep(int ms);

  // Ends a started thread from the main context: its stack unwinds now, running every
  // destructor on it, and its state becomes NotRunning. Does nothing on a thread that is not
  // running. Raises RuntimeException when called on a cooperative thread.
  void Kill();

  // The thread's stack, [bottom, bottom + size), while it has one (from Run until its body has
  // returned or it has been killed); the last one's bounds after.
  std::pair<const void*, std::size_t> StackBounds() const noexcept {
    return {stackBottom_, stackSize_};
  }

 protected:
  // The body; it runs on the thread's own stack.
  virtual void Event_Run() {}

 private:
  friend class Scheduler;

  int state_ = NotRunning;
  int priority_ = DefaultPriority;
  Scheduler* scheduler_ = nullptr;
  boost::context::fiber fiber_;
  Clock::Time wakeAt_{0};
  unsigned long long sleepSeq_ = 0;
  std::exception_ptr failure_;
  // The stack, which the sanitizers are told of at every switch.
  const void* stackBottom_ = nullptr;
  std::size_t stackSize_ = 0;
  bool entered_ = false;       // the body has begun on the stack
  void* tsanFiber_ = nullptr;  // the thread sanitizer's name for it, in that build
  int dispatchDepth_ = 0;      // Qt dispatches under way on this thread's stack
};

// In a catch-all handler: rethrows the exception being handled when it is the unwinding of a
// killed cooperative thread (Kill, or its scheduler going), and returns for any other. Only
// inside a handler.
void rethrowIfUnwinding();

// In a catch-all handler that the unwinding of a thread can never reach (beneath a Qt dispatch):
// ends the process when it has, and returns for any other exception. Only inside a handler.
void failIfUnwinding();

}  // namespace rt
