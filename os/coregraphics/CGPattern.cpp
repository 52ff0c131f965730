#include "os/coregraphics/CGPattern.h"

namespace os::cg {

OS_CG_TYPE_ID(CGPattern)

CGPattern::CGPattern(void* info, CGRect bounds, CGAffineTransform matrix, CGFloat xStep,
                     CGFloat yStep, bool coloured, const CGPatternCallbacks& callbacks)
    : CGObject(CGPatternGetTypeID()),
      info_(info),
      bounds_(bounds),
      matrix_(matrix),
      xStep_(xStep),
      yStep_(yStep),
      coloured_(coloured),
      callbacks_(callbacks) {}

CGPattern::~CGPattern() {
  if (callbacks_.releaseInfo) callbacks_.releaseInfo(info_);
}

CGPatternRef CGPatternCreate(void* info, CGRect bounds, CGAffineTransform matrix, CGFloat xStep,
                             CGFloat yStep, std::int32_t tiling, bool coloured,
                             const CGPatternCallbacks* callbacks) {
  // Every tile is placed at its exact step, which each tiling mode allows, so the mode is not kept.
  (void)tiling;
  if (!callbacks || !callbacks->drawPattern || !(xStep > 0) || !(yStep > 0)) return nullptr;
  return new CGPattern(info, bounds, matrix, xStep, yStep, coloured, *callbacks);
}

}  // namespace os::cg
