#pragma once

#include "runtime/threads/Clock.h"

namespace rt {

// A clock that moves only when told to: the virtual time of tests.
class ManualClock final : public Clock {
 public:
  Time now() const override { return now_; }
  void advance(Time by) { now_ += by; }

 private:
  Time now_{0};
};

}  // namespace rt
