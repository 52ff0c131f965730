#pragma once
// Waits in a test until a condition holds, by stepping the cooperative threads.
#include <chrono>
#include <functional>

#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/HangBound.h"

// Calls `step` until `condition` holds; false when it never does within the bound on a hang.
inline bool repeatUntil(const std::function<bool()>& condition, const std::function<void()>& step) {
  const auto deadline = std::chrono::steady_clock::now() + hangBound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
  }
  return true;
}

// Moves the scheduler's virtual time on a millisecond at a time until `condition` holds, calling
// `between` before each step: what else the threads wait on, such as the calls queued to this
// thread. False when it never holds.
inline bool stepUntil(rt::Scheduler& scheduler, const std::function<bool()>& condition,
                      const std::function<void()>& between = {}) {
  return repeatUntil(condition, [&] {
    if (between) between();
    scheduler.advance(std::chrono::milliseconds(1));
  });
}
