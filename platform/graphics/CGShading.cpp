/*
 * Creates axial and radial shadings from a colour space and a function, adopting the system result
 * as owned. Both constructors first test the pair with usable: when either side is nil or holds
 * nil, no system call is made, the shading holds nil and keeps no function. Otherwise the wrapper
 * also keeps the function in ShadingFunction for the shading's whole life.
 */
#include "platform/graphics/CGShading.h"

namespace CoreGraphics {

using os::cg::CGColorSpaceRef;
using os::cg::CGFloat;
using os::cg::CGFunctionRef;
using os::cg::CGShadingRef;

namespace {

// Both inputs must hold a system object; one nil side is enough to skip creation.
bool usable(const rt::Ref<CGColorSpace>& space, const rt::Ref<CGFunction>& function) {
  return !CoreFoundation::IsNil(space.get()) && !CoreFoundation::IsNil(function.get());
}

CFTypeRef axial(const rt::Ref<CGColorSpace>& space, CGPoint start, CGPoint end,
                const rt::Ref<CGFunction>& function, bool extendStart, bool extendEnd) {
  if (!usable(space, function)) return nullptr;
  return BRODELLE_LOOKUP(Function, os::cg::CGShadingCreateAxial)(
      Ref<os::cg::CGColorSpace>(space.get()), start, end, Ref<os::cg::CGFunction>(function.get()),
      extendStart, extendEnd);
}

// The double radii are narrowed to the system's float type, so a radius of 0.1 arrives as the
// nearest single, not exactly 0.1.
CFTypeRef radial(const rt::Ref<CGColorSpace>& space, CGPoint start, double startRadius, CGPoint end,
                 double endRadius, const rt::Ref<CGFunction>& function, bool extendStart,
                 bool extendEnd) {
  if (!usable(space, function)) return nullptr;
  return BRODELLE_LOOKUP(Function, os::cg::CGShadingCreateRadial)(
      Ref<os::cg::CGColorSpace>(space.get()), start, static_cast<CGFloat>(startRadius), end,
      static_cast<CGFloat>(endRadius), Ref<os::cg::CGFunction>(function.get()), extendStart,
      extendEnd);
}

}  // namespace

CGShading::CGShading(const rt::Ref<CGColorSpace>& space, CGPoint start, CGPoint end,
                     const rt::Ref<CGFunction>& function, bool extendStart, bool extendEnd)
    : CFType(axial(space, start, end, function, extendStart, extendEnd), true, ClassID()),
      ShadingFunction(usable(space, function) ? function : nullptr) {}

CGShading::CGShading(const rt::Ref<CGColorSpace>& space, CGPoint start, double startRadius,
                     CGPoint end, double endRadius, const rt::Ref<CGFunction>& function,
                     bool extendStart, bool extendEnd)
    : CFType(radial(space, start, startRadius, end, endRadius, function, extendStart, extendEnd),
             true, ClassID()),
      ShadingFunction(usable(space, function) ? function : nullptr) {}

CFTypeID CGShading::ClassID() {
  static const CFTypeID id = os::cg::CGShadingGetTypeID();
  return id;
}

}  // namespace CoreGraphics
