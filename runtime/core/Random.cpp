#include "runtime/core/Random.h"

#include <utility>

namespace rt {

Random::Random() {
  std::random_device device;
  setSeed(static_cast<std::int64_t>(std::uint64_t{device()} << 32 | device()));
}

void Random::setSeed(std::int64_t seed) {
  seed_ = seed;
  engine_.seed(static_cast<std::uint64_t>(seed));
}

std::int64_t Random::InRange(std::int64_t lo, std::int64_t hi) {
  if (lo > hi) std::swap(lo, hi);
  return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
}

double Random::Number() {
  // The top 53 bits as a fraction: never 1.0, which std::generate_canonical may round up to.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace rt
