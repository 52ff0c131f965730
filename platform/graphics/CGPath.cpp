/*
 * Answers queries on a wrapped system path: its bounds, whether it contains a point, its current
 * point, equality with another path, and whether it is a rectangle or empty. Each query returns a
 * neutral value when the wrapper holds nil. The copying constructor asks the system for a new copy
 * and adopts it as owned.
 */
#include "platform/graphics/CGPath.h"

namespace CoreGraphics {

using os::cg::CGPathRef;

namespace {

CFTypeRef copyOf(const rt::Ref<CGPath>& path) {
  // A nil path object gives a nil reference, so the new wrapper holds nil instead of failing.
  if (!path) return nullptr;
  return BRODELLE_LOOKUP(Function, os::cg::CGPathCreateCopy)(Ref<os::cg::CGPath>(path.get()));
}

}  // namespace

CGPath::CGPath(const rt::Ref<CGPath>& path) : CFType(copyOf(path), true, ClassID()) {}

CFTypeID CGPath::ClassID() {
  static const CFTypeID id = os::cg::CGPathGetTypeID();
  return id;
}

CGRect CGPath::BoundingBox() const {
  if (!holdsReference()) return CGRectNull();
  return BRODELLE_LOOKUP(Function, os::cg::CGPathGetBoundingBox)(path());
}

bool CGPath::ContainsPoint(CGPoint point, bool evenOdd) const {
  return Contains(nullptr, point, evenOdd);
}

bool CGPath::ContainsPoint(CGPoint point, CGAffineTransform transform, bool evenOdd) const {
  return Contains(&transform, point, evenOdd);
}

// Both ContainsPoint overloads land here; a null transform tests the point in the path's own
// space.
bool CGPath::Contains(const CGAffineTransform* transform, CGPoint point, bool evenOdd) const {
  if (!holdsReference()) return false;
  return BRODELLE_LOOKUP(Function, os::cg::CGPathContainsPoint)(path(), transform, point, evenOdd);
}

CGPoint CGPath::CurrentPoint() const {
  if (!holdsReference()) return CGPointMake(0, 0);
  return BRODELLE_LOOKUP(Function, os::cg::CGPathGetCurrentPoint)(path());
}

bool CGPath::Equals(const rt::Ref<CGPath>& other) const {
  // A nil wrapper equals only a nil or nil-holding other path.
  if (!holdsReference()) return CoreFoundation::IsNil(other.get());
  if (CoreFoundation::IsNil(other.get())) return false;
  return BRODELLE_LOOKUP(Function, os::cg::CGPathEqualToPath)(path(), other->path());
}

bool CGPath::IsRect(CGRect& rect) const {
  if (!holdsReference()) return false;
  return BRODELLE_LOOKUP(Function, os::cg::CGPathIsRect)(path(), &rect);
}

bool CGPath::IsEmpty() const {
  // A nil wrapper reports false, so a path holding nil does not count as empty.
  if (!holdsReference()) return false;
  return BRODELLE_LOOKUP(Function, os::cg::CGPathIsEmpty)(path());
}

}  // namespace CoreGraphics
