#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

// The integer arithmetic of application code, in one place so that every caller agrees.
namespace rt {

namespace detail {
// Two's-complement negation, so that the most negative value negates to itself, as integer
// overflow wraps everywhere else.
template <std::integral T>
constexpr T wrappingNegate(T value) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(U{0} - static_cast<U>(value)));
}
}  // namespace detail

// Integer division (a \ b) truncating toward zero; division by zero yields 0. The one quotient
// that overflows, the type's minimum divided by -1, wraps to the minimum instead of trapping.
template <std::integral A, std::integral B>
constexpr std::common_type_t<A, B> IntDiv(A a, B b) noexcept {
  using T = std::common_type_t<A, B>;
  const T x = static_cast<T>(a), y = static_cast<T>(b);
  if (y == 0) return 0;
  if constexpr (std::is_signed_v<T>) {
    if (y == -1) return detail::wrappingNegate(x);
  }
  return static_cast<T>(x / y);
}

// The remainder (a mod b), with the sign of the dividend; mod by zero yields the dividend.
template <std::integral A, std::integral B>
constexpr std::common_type_t<A, B> Mod(A a, B b) noexcept {
  using T = std::common_type_t<A, B>;
  const T x = static_cast<T>(a), y = static_cast<T>(b);
  if (y == 0) return x;
  if constexpr (std::is_signed_v<T>) {
    if (y == -1) return 0;
  }
  return static_cast<T>(x % y);
}

// The real-to-integer conversion: drops the fraction (toward zero), NaN gives 0, and values
// beyond the type's range give its limits.
template <std::integral T = std::int32_t>
constexpr T ToInteger(double value) noexcept {
  constexpr T lowest = std::numeric_limits<T>::min(), highest = std::numeric_limits<T>::max();
  if (std::isnan(value)) return 0;
  // The limits of 64-bit types round to a power of two in double, so compare with >= / <=.
  if (value >= static_cast<double>(highest)) return highest;
  if (value <= static_cast<double>(lowest)) return lowest;
  return static_cast<T>(value);
}

// Rounds to the nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3).
double Round(double value) noexcept;

}  // namespace rt
