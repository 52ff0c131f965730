#include "os/coregraphics/CGPattern.h"

namespace os::cg {

OS_CG_TYPE_ID(CGPattern)

CGPattern::CGPattern(void* info, CGRect bounds, CGAffineTransform matrix, CGFloat xStep,
                     CGFloat yStep, std::int32_t tiling, bool coloured,
                     const CGPatternCallbacks& callbacks)
    : CGObject(CGPatternGetTypeID()),
      info_(info),
      bounds_(bounds),
      matrix_(matrix),
      xStep_(xStep),
      yStep_(yStep),
      tiling_(tiling),
      coloured_(coloured),
      callbacks_(callbacks) {}

CGPattern::~CGPattern() {
  if (callbacks_.releaseInfo) callbacks_.releaseInfo(info_);
}

CGPatternRef CGPatternCreate(void* info, CGRect bounds, CGAffineTransform matrix, CGFloat xStep,
                             CGFloat yStep, std::int32_t tiling, bool coloured,
                             const CGPatternCallbacks* callbacks) {
  if (!callbacks || !callbacks->drawPattern || !(xStep > 0) || !(yStep > 0)) return nullptr;
  return new CGPattern(info, bounds, matrix, xStep, yStep, tiling, coloured, *callbacks);
}

}  // namespace os::cg
