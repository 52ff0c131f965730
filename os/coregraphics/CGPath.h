#pragma once

#include <cairo.h>

#include <vector>

#include "os/coregraphics/CGGeometry.h"
#include "os/coregraphics/CGObject.h"

namespace os::cg {

CFTypeID CGPathGetTypeID();

enum class CGPathElementType { MoveTo, LineTo, QuadCurveTo, CurveTo, Close };

struct CGPathElement {
  CGPathElementType type;
  CGPoint points[3];
};

// A path: subpaths of lines and curves, kept as their elements.
class CGPath : public CGObject {
 public:
  CGPath() noexcept : CGObject(CGPathGetTypeID()) {}

  std::vector<CGPathElement>& elements() noexcept { return elements_; }
  const std::vector<CGPathElement>& elements() const noexcept { return elements_; }
  // Appends the path to cairo's current path.
  void appendTo(cairo_t* cr) const;

 private:
  std::vector<CGPathElement> elements_;
};

using CGPathRef = CGPath*;
using CGMutablePathRef = CGPath*;

CGMutablePathRef CGPathCreateMutable();
CGPathRef CGPathCreateCopy(CGPathRef path);
// m, when not null, transforms the points before they are added.
void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cx,
                               CGFloat cy, CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat c1x,
                           CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y);
void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect);
void CGPathCloseSubpath(CGMutablePathRef path);
// The smallest rectangle holding every point of the path, control points included;
// the null rectangle for an empty path.
CGRect CGPathGetBoundingBox(CGPathRef path);
bool CGPathContainsPoint(CGPathRef path, const CGAffineTransform* m, CGPoint point, bool eoFill);
CGPoint CGPathGetCurrentPoint(CGPathRef path);
bool CGPathEqualToPath(CGPathRef a, CGPathRef b);
bool CGPathIsRect(CGPathRef path, CGRect* rect);
bool CGPathIsEmpty(CGPathRef path);

CGPoint CGPointApplyAffineTransform(CGPoint point, CGAffineTransform m);

}  // namespace os::cg
