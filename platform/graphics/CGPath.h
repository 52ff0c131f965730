#pragma once

#include "os/coregraphics/CGPath.h"
#include "platform/corefoundation/CFType.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

// A path, for queries; paths are built elsewhere and adopted, or copied from another.
class CGPath : public CoreFoundation::CFType {
 public:
  CGPath(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // A new path equal to the given one; holds nil for a nil path object.
  explicit CGPath(const rt::Ref<CGPath>& path);
  static CFTypeID ClassID();

  CGRect BoundingBox() const;
  // evenOdd chooses the even-odd rule over the non-zero winding rule.
  bool ContainsPoint(CGPoint point, bool evenOdd) const;
  bool ContainsPoint(CGPoint point, CGAffineTransform transform, bool evenOdd) const;
  CGPoint CurrentPoint() const;
  using CFType::Equals;
  // Two paths that both hold nil are equal.
  bool Equals(const rt::Ref<CGPath>& path) const;
  // When true, rect holds the path's rectangle; otherwise rect is left as it was.
  bool IsRect(CGRect& rect) const;
  bool IsEmpty() const;

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  os::cg::CGPathRef path() const { return Ref<os::cg::CGPath>(this); }
  bool Contains(const CGAffineTransform* transform, CGPoint point, bool evenOdd) const;
};

}  // namespace CoreGraphics
