#pragma once

#include <chrono>

namespace rt {

// The time source of the scheduler and the timers. Tests substitute a ManualClock so that
// nothing waits on the wall clock.
class Clock {
 public:
  // Time since an arbitrary, fixed origin.
  using Time = std::chrono::microseconds;

  virtual ~Clock() = default;
  virtual Time now() const = 0;

  // The monotonic system clock.
  static Clock& steady();
};

}  // namespace rt
