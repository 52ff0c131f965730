/*
 * Provides the process-wide monotonic clock, reading std::chrono::steady_clock truncated to whole
 * microseconds through one shared static instance.
 */
#include "runtime/threads/Clock.h"

namespace rt {

namespace {

class SteadyClock final : public Clock {
 public:
  Time now() const override {
    return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace

Clock& Clock::steady() {
  static SteadyClock clock;
  return clock;
}

}  // namespace rt
