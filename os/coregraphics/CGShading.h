#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "os/coregraphics/CGColorSpace.h"
#include "os/coregraphics/CGGeometry.h"
#include "os/coregraphics/CGObject.h"

namespace os::cg {

CFTypeID CGFunctionGetTypeID();
CFTypeID CGShadingGetTypeID();

// The caller's routines of a function: evaluating it, and letting go of the info.
struct CGFunctionCallbacks {
  std::uint32_t version = 0;
  void (*evaluate)(void* info, const CGFloat* in, CGFloat* out) = nullptr;
  void (*releaseInfo)(void* info) = nullptr;
};

// A function from domainDimension inputs to rangeDimension outputs, evaluated by the caller.
class CGFunction : public CGObject {
 public:
  CGFunction(void* info, std::vector<CGFloat> domain, std::vector<CGFloat> range,
             const CGFunctionCallbacks& callbacks);
  ~CGFunction() override;

  std::size_t rangeDimension() const noexcept { return range_.size() / 2; }
  const std::vector<CGFloat>& domain() const noexcept { return domain_; }
  // The outputs at one input, each held to its range.
  std::vector<CGFloat> evaluate(CGFloat input) const;
  // Something the info lives in, kept until the function goes.
  void setInfoOwner(std::shared_ptr<const void> owner) { owner_ = std::move(owner); }

 private:
  void* info_;
  std::vector<CGFloat> domain_, range_;
  CGFunctionCallbacks callbacks_;
  std::shared_ptr<const void> owner_;
};

using CGFunctionRef = CGFunction*;

// An axial or radial blend of the function's colours.
class CGShading : public CGObject {
 public:
  CGShading(CGColorSpaceRef space, CGFunctionRef function, CGPoint start, CGFloat startRadius,
            CGPoint end, CGFloat endRadius, bool radial, bool extendStart, bool extendEnd);
  ~CGShading() override;

  // The blend as a cairo source in the shading's own space, its geometry multiplied by scale
  // (the pattern's matrix then scales the user space by as much).
  cairo_pattern_t* pattern(double scale = 1) const;

 private:
  CGColorSpaceRef space_;
  CGFunctionRef function_;
  CGPoint start_, end_;
  CGFloat startRadius_, endRadius_;
  bool radial_, extendStart_, extendEnd_;
};

using CGShadingRef = CGShading*;

// Null without an evaluation routine, or with a domain or range of no whole pair.
CGFunctionRef CGFunctionCreate(void* info, std::size_t domainDimension, const CGFloat* domain,
                               std::size_t rangeDimension, const CGFloat* range,
                               const CGFunctionCallbacks* callbacks);
// Ties something that holds the info to the function's life.
void CGFunctionSetInfoOwner(CGFunctionRef function, std::shared_ptr<const void> owner);
CGShadingRef CGShadingCreateAxial(CGColorSpaceRef space, CGPoint start, CGPoint end,
                                  CGFunctionRef function, bool extendStart, bool extendEnd);
CGShadingRef CGShadingCreateRadial(CGColorSpaceRef space, CGPoint start, CGFloat startRadius,
                                   CGPoint end, CGFloat endRadius, CGFunctionRef function,
                                   bool extendStart, bool extendEnd);

}  // namespace os::cg
