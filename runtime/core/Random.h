#pragma once

#include <cstdint>
#include <random>

#include "runtime/core/Object.h"

namespace rt {

// A pseudo-random generator. A new one starts from an unpredictable seed; setting Seed
// restarts the sequence, so one seed always gives the same numbers.
class Random : public Object {
 public:
  Random();

  std::int64_t Seed() const noexcept { return seed_; }
  void setSeed(std::int64_t seed);

  // A whole number from lo to hi, both included (the bounds may come in either order).
  std::int64_t InRange(std::int64_t lo, std::int64_t hi);
  // A number in [0, 1).
  double Number();

 private:
  std::int64_t seed_ = 0;
  std::mt19937_64 engine_;
};

}  // namespace rt
