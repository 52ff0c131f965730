#pragma once

#include "os/coregraphics/CGShading.h"
#include "platform/corefoundation/CFType.h"
#include "platform/graphics/CGColorSpace.h"
#include "platform/graphics/CGFunction.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

// An axial or radial blend driven by a function, which the shading keeps for its life.
class CGShading : public CoreFoundation::CFType {
 public:
  CGShading(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // Axial. Holds nil, and no function, when the space or the function is nil or holds nil.
  CGShading(const rt::Ref<CGColorSpace>& space, CGPoint start, CGPoint end,
            const rt::Ref<CGFunction>& function, bool extendStart, bool extendEnd);
  // Radial, with the same nil rule.
  CGShading(const rt::Ref<CGColorSpace>& space, CGPoint start, double startRadius, CGPoint end,
            double endRadius, const rt::Ref<CGFunction>& function, bool extendStart,
            bool extendEnd);
  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  rt::Ref<CGFunction> ShadingFunction;
};

}  // namespace CoreGraphics
