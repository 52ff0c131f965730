#pragma once

#include <cstddef>
#include <vector>

#include "os/coregraphics/CGColorSpace.h"
#include "os/coregraphics/CGGeometry.h"

namespace os::cg {

CFTypeID CGColorGetTypeID();

class CGPattern;

// A colour: its space's components followed by the alpha, or a pattern.
class CGColor : public CGObject {
 public:
  CGColor(CGColorSpaceRef space, std::vector<CGFloat> components, CGPattern* pattern = nullptr);
  ~CGColor() override;

  CGColorSpaceRef space() const noexcept { return space_; }
  // Every component, alpha last.
  const std::vector<CGFloat>& components() const noexcept { return components_; }
  CGFloat alpha() const noexcept { return components_.empty() ? 1 : components_.back(); }
  CGPattern* pattern() const noexcept { return pattern_; }
  // The colour as premultiplied-free red, green, blue and alpha.
  void rgba(double out[4]) const noexcept;

 private:
  CGColorSpaceRef space_;
  std::vector<CGFloat> components_;
  CGPattern* pattern_;
};

using CGColorRef = CGColor*;

// Reads the space's component count plus one values from components.
CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components);
CGColorRef CGColorCreateCopy(CGColorRef color);
CGColorRef CGColorCreateCopyWithAlpha(CGColorRef color, CGFloat alpha);
CGColorSpaceRef CGColorGetColorSpace(CGColorRef color);
const CGFloat* CGColorGetComponents(CGColorRef color);
std::size_t CGColorGetNumberOfComponents(CGColorRef color);
CGFloat CGColorGetAlpha(CGColorRef color);
bool CGColorEqualToColor(CGColorRef a, CGColorRef b);
CGPattern* CGColorGetPattern(CGColorRef color);

}  // namespace os::cg
