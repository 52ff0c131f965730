#include "runtime/threads/Timer.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "runtime/core/Exceptions.h"
#include "runtime/core/Unhandled.h"
#include "runtime/threads/Scheduler.h"

namespace rt {

Timer::~Timer() {
  stop();
}

void Timer::setMode(int mode) {
  if (mode < Off || mode > Multiple)
    throw InvalidArgumentException("Timer mode must be 0, 1 or 2.");
  if (mode == mode_) return;
  // Started before the mode changes, so a timer that cannot start (no scheduler) stays off
  // and a later attempt is not taken for a repeat of the mode it already has.
  if (mode == Off)
    stop();
  else if (mode_ == Off)
    start();
  mode_ = mode;
}

void Timer::setPeriod(int ms) {
  period_ = ms;
  if (mode_ != Off) start();
}

void Timer::start() {
  Scheduler& scheduler = Scheduler::current();
  scheduler.arm(*this, scheduler.clock().now() + std::chrono::milliseconds(std::max(period_, 1)));
}

void Timer::stop() {
  if (scheduler_) scheduler_->disarm(*this);
}

// Called by the scheduler, which has already taken the timer off its list.
void Timer::fire() {
  if (mode_ == Single) {
    mode_ = Off;
  } else {
    start();
  }
  // The action may free this timer: touch no member after it.
  std::exception_ptr failure;
  try {
    Event_Action();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) reportUnhandled(failure);
}

}  // namespace rt
