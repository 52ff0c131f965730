/*
 * Defines the shared identity transform and the null rectangle, and tests for null by comparing
 * the origin alone with the null rectangle's infinite one.
 */
#include "os/coregraphics/CGGeometry.h"

#include <limits>

namespace os::cg {

const CGAffineTransform CGAffineTransformIdentity{1, 0, 0, 1, 0, 0};
const CGRect CGRectNull{
    {std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()}, {0, 0}};

bool CGRectIsNull(CGRect rect) noexcept {
  return rect.origin.x == CGRectNull.origin.x && rect.origin.y == CGRectNull.origin.y;
}

}  // namespace os::cg
