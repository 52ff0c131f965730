#include "runtime/core/Arithmetic.h"

namespace rt {

double Round(double value) noexcept {
  // std::round rounds halves away from zero and is exact for values such as 0.49999999999999994,
  // which floor(x + 0.5) would carry to 1.
  return std::round(value);
}

}  // namespace rt
