/*
 * Builds a system pattern from the caller's info pointer, bounds, matrix, steps, tiling code and
 * drawing callbacks, narrowing the double steps to the system's float type, and adopts the result
 * as owned.
 */
#include "platform/graphics/CGPattern.h"

namespace CoreGraphics {
namespace {

CFTypeRef create(void* info, CGRect bounds, CGAffineTransform matrix, double xStep, double yStep,
                 std::int32_t tiling, bool coloured, const CGPatternCallbacks& callbacks) {
  return BRODELLE_LOOKUP(Function, os::cg::CGPatternCreate)(
      info, bounds, matrix, static_cast<os::cg::CGFloat>(xStep),
      static_cast<os::cg::CGFloat>(yStep), tiling, coloured, &callbacks);
}

}  // namespace

CGPattern::CGPattern(void* info, CGRect bounds, CGAffineTransform matrix, double xStep,
                     double yStep, std::int32_t tiling, bool coloured, CGPatternCallbacks callbacks)
    : CFType(create(info, bounds, matrix, xStep, yStep, tiling, coloured, callbacks), true,
             ClassID()) {}

// The type ID is fetched once and cached in the function-local static.
CFTypeID CGPattern::ClassID() {
  static const CFTypeID id = os::cg::CGPatternGetTypeID();
  return id;
}

}  // namespace CoreGraphics
