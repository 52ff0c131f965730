#pragma once

// The drawing in memory's arithmetic: colour bytes and units, and four lanes at a time.
#include <array>
#include <cstdint>

namespace glAA::software {

// Rounds by adding and taking away again: a float of this size has no bits below the unit.
inline constexpr float kRounder = 0x1.8p23f;

// 0 to 1 as a byte, rounded to nearest (ties to even) by the float addition itself.
inline std::uint8_t unitToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(static_cast<int>((v * 255 + kRounder) - kRounder));
}

// Byte u as u / 255.
inline const std::array<float, 256>& unitFloats() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int u = 0; u < 256; ++u) t[u] = static_cast<float>(u) / 255.0f;
    return t;
  }();
  return table;
}

// Four lanes of floats or integers as the compiler's vector extension: GCC and Clang run the
// arithmetic on them as SIMD instructions where the target has them, lane by lane where not.
// Each lane's operations are those of one scalar value, rounded alike.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using U4 = std::uint32_t __attribute__((vector_size(16)));
inline constexpr int kLanes = 4;

[[gnu::always_inline]] inline F4 splat(float v) {
  return F4{} + v;
}

[[gnu::always_inline]] inline I4 splat(std::int32_t v) {
  return I4{} + v;
}

// Lanes of `a` where `mask` is set (all ones), of `b` elsewhere.
[[gnu::always_inline]] inline F4 select(I4 mask, F4 a, F4 b) {
  return (F4)((mask & (I4)a) | (~mask & (I4)b));
}

[[gnu::always_inline]] inline I4 select(I4 mask, I4 a, I4 b) {
  return (mask & a) | (~mask & b);
}

// floor(x) as integers, for |x| well inside the int range.
[[gnu::always_inline]] inline I4 floorToInts(F4 x) {
  const I4 i = __builtin_convertvector(x, I4);
  return i + (__builtin_convertvector(i, F4) > x);  // a true comparison is -1
}

// unitToByte lane by lane: 0 at or below 0 (or not a number), 255 at or above 1.
[[gnu::always_inline]] inline I4 unitToBytes(F4 v) {
  const F4 unit = select(v > splat(0.0f), select(v < splat(1.0f), v, splat(1.0f)), splat(0.0f));
  return __builtin_convertvector((unit * 255 + kRounder) - kRounder, I4);
}

}  // namespace glAA::software
