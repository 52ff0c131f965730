#pragma once

#include "os/coregraphics/CGPattern.h"
#include "platform/corefoundation/CFType.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

using os::cg::CGPatternCallbacks;

// A tile the system draws through the caller's routine. The info belongs to the caller, who
// keeps it valid while the pattern can be drawn.
class CGPattern : public CoreFoundation::CFType {
 public:
  CGPattern(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  CGPattern(void* info, CGRect bounds, CGAffineTransform matrix, double xStep, double yStep,
            std::int32_t tiling, bool coloured, CGPatternCallbacks callbacks);
  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
};

}  // namespace CoreGraphics
