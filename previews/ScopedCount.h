#pragma once

#include <cstdint>

// Counts one piece of work in a shared counter for a scope: raised on construction, lowered
// on every way out, an exception included.
class ScopedCount {
 public:
  explicit ScopedCount(std::int32_t& counter) noexcept : counter_(counter) { ++counter_; }
  ~ScopedCount() { --counter_; }
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;

 private:
  std::int32_t& counter_;
};
